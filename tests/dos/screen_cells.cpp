#include "tests/dos/screen_cells.h"

#include <cstdio>
#include <sstream>

#include "tests/dos/dosbox_run.h"

const int GlyphWidth = 8;
const int CellHeight = 16;
const int ScreenColumns = 80;
const int ScreenRows = 25;

uint32_t Screenshot::Pixel(int x, int y) const {
    size_t at = (static_cast<size_t>(y) * Width + x) * 3;
    return (static_cast<uint32_t>(Rgb[at]) << 16) | (Rgb[at + 1] << 8) | Rgb[at + 2];
}

// A binary PPM (P6) of 8-bit samples: its size, then its pixels.
static bool ParsePpm(const std::string& bytes, Screenshot& shot) {
    std::istringstream in(bytes);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    if (!(in >> magic >> width >> height >> maximum) || magic != "P6" || maximum != 255) return false;
    in.get();  // the one white-space byte before the pixels
    size_t at = static_cast<size_t>(in.tellg());
    size_t size = static_cast<size_t>(width) * height * 3;
    if (width <= 0 || height <= 0 || bytes.size() < at + size) return false;
    shot.Width = width;
    shot.Height = height;
    shot.Rgb.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + size));
    return true;
}

bool TakeScreenshot(const std::string& display, const std::string& window, const std::string& scratchPath,
                    Screenshot& shot) {
    ChildProcess import;
    import.Start({"import", "-display", display, "-window", window, "-depth", "8", "ppm:" + scratchPath}, {},
                 scratchPath + ".log");
    if (!import.Wait(20) || import.ExitStatus() != 0) return false;
    return ParsePpm(ReadWholeFile(scratchPath), shot);
}

bool ReadImageFile(const std::string& path, const std::string& scratchPath, Screenshot& shot) {
    ChildProcess convert;
    convert.Start({"convert", path, "-depth", "8", "ppm:" + scratchPath}, {}, scratchPath + ".log");
    if (!convert.Wait(20) || convert.ExitStatus() != 0) return false;
    return ParsePpm(ReadWholeFile(scratchPath), shot);
}

bool ShowsTextScreen(const Screenshot& shot) {
    return shot.Height == CellHeight * ScreenRows &&
           (shot.Width == 8 * ScreenColumns || shot.Width == 9 * ScreenColumns);
}

static bool CellUniform(const Screenshot& shot, int column, int row, uint32_t& colour) {
    int dots = shot.CellDots();
    colour = shot.Pixel(column * dots, row * CellHeight);
    for (int y = 0; y < CellHeight; y++) {
        for (int x = 0; x < dots; x++) {
            if (shot.Pixel(column * dots + x, row * CellHeight + y) != colour) return false;
        }
    }
    return true;
}

bool ChartShown(const Screenshot& shot) {
    if (!ShowsTextScreen(shot)) return false;
    uint32_t colours[16];
    for (int i = 0; i < 16; i++) {
        if (!CellUniform(shot, i, 5, colours[i])) return false;
        for (int j = 0; j < i; j++) {
            if (colours[j] == colours[i]) return false;
        }
    }
    return colours[0] == 0;  // white is FFFFFFh in 8-bit colour, F8FCF8h where DOSBox draws in 16
}

void LearnFont(const Screenshot& shot, TextFont& font) {
    int dots = shot.CellDots();
    for (int i = 0; i < 16; i++) font.Palette[i] = shot.Pixel(i * dots + 3, 5 * CellHeight + 7);
    for (int c = 0; c < 256; c++) {
        int left = (c % 64) * dots, top = (c / 64) * CellHeight;
        for (int y = 0; y < CellHeight; y++) {
            uint8_t bits = 0;
            for (int x = 0; x < GlyphWidth; x++) {
                if (shot.Pixel(left + x, top + y) == font.Palette[15]) bits |= static_cast<uint8_t>(0x80 >> x);
            }
            font.Glyphs[c][y] = bits;
        }
    }
}

namespace {

// The VGA's line-drawing characters, whose ninth pixel column repeats the eighth.
bool LineDrawing(uint8_t character) { return character >= 0xC0 && character <= 0xDF; }

// The colour of one pixel of a cell: glyph line line, pixel x (0 to 8). visible
// false: a blinking character in its off phase. bright: bit 7 brightens the
// background instead.
uint32_t CellPixel(const TextFont& font, uint8_t character, uint8_t attribute, int line, int x, bool visible,
                   bool bright = false) {
    int bit = x < GlyphWidth ? x : LineDrawing(character) ? GlyphWidth - 1 : -1;
    bool on = bit >= 0 && (font.Glyphs[character][line] & (0x80 >> bit)) != 0;
    uint8_t background = bright ? attribute >> 4 : (attribute >> 4) & 7;
    uint8_t foreground = attribute & 15;
    bool shown = visible || bright || (attribute & 0x80) == 0;
    return on && shown ? font.Palette[foreground] : font.Palette[background];
}

std::string Describe(uint8_t character, uint8_t attribute) {
    char text[32];
    if (character >= 0x20 && character < 0x7F) {
        std::snprintf(text, sizeof text, "'%c' %02Xh", character, attribute);
    } else {
        std::snprintf(text, sizeof text, "%02Xh %02Xh", character, attribute);
    }
    return text;
}

// The screenshot's cell at the expected cell's place, decoded: the first character
// and colours that draw it, when it lies whole on the screen.
std::string DecodeCell(const Screenshot& shot, const TextFont& font, int column, int top, bool bright) {
    if (top < 0 || top + CellHeight > shot.Height) return "(cut by the screen edge)";
    int dots = shot.CellDots();
    for (int a = 0; a < (bright ? 256 : 128); a++) {
        for (int c = 0; c < 256; c++) {
            bool same = true;
            for (int y = 0; y < CellHeight && same; y++) {
                for (int x = 0; x < dots && same; x++) {
                    same = shot.Pixel(column * dots + x, top + y) ==
                           CellPixel(font, static_cast<uint8_t>(c), static_cast<uint8_t>(a), y, x, true, bright);
                }
            }
            if (same) return Describe(static_cast<uint8_t>(c), static_cast<uint8_t>(a));
        }
    }
    return "(no glyph in any colours)";
}

}  // namespace

std::string CompareScreen(const Screenshot& shot, const TextFont& font, const ExpectedScreen& expected,
                          BitSeven bitSeven, int firstRow, int lastRow) {
    if (!ShowsTextScreen(shot)) {
        return expected.Label + ": the screenshot is " + std::to_string(shot.Width) + " x " +
               std::to_string(shot.Height) + ", no 80 x 25 text screen";
    }
    std::ostringstream out;
    int differing = 0;
    int dots = shot.CellDots();
    bool bright = bitSeven == BrightBackground;
    for (int row = firstRow - 1; row < lastRow && row <= ScreenRows; row++) {
        for (int column = 0; column < ScreenColumns; column++) {
            size_t at = static_cast<size_t>(row * ScreenColumns + column) * 2;
            uint8_t character = expected.Cells[at], attribute = expected.Cells[at + 1];
            int top = row * CellHeight - expected.RowScan;
            bool matches[2] = {true, true};  // blink phase on, off
            for (int y = 0; y < CellHeight; y++) {
                int screenY = top + y;
                if (screenY < 0 || screenY >= shot.Height) continue;
                for (int x = 0; x < dots; x++) {
                    uint32_t seen = shot.Pixel(column * dots + x, screenY);
                    if (seen != CellPixel(font, character, attribute, y, x, true, bright)) matches[0] = false;
                    if (seen != CellPixel(font, character, attribute, y, x, false, bright)) matches[1] = false;
                }
            }
            bool blinking = !bright && (attribute & 0x80) != 0;
            bool match = bitSeven == BlinkingOff        ? matches[1]
                         : bitSeven == BlinkingOn       ? matches[0]
                         : bitSeven == BrightBackground ? matches[0]
                                                        : matches[0] || (blinking && matches[1]);
            if (match) continue;
            if (++differing <= 8) {
                out << "  row " << row + 1 << ", column " << column + 1 << ": the simulated PC has "
                    << Describe(character, attribute) << ", DOSBox shows "
                    << DecodeCell(shot, font, column, top, bright) << "\n";
            }
        }
    }
    if (differing == 0) return "";
    std::ostringstream summary;
    summary << expected.Label << ": " << differing << " cells differ (row scan " << int(expected.RowScan) << ", "
            << dots << "-pixel cells)\n"
            << out.str();
    return summary.str();
}

// FNV-1a of one pixel line.
static uint64_t LineHash(const uint32_t* pixels, int count) {
    uint64_t hash = 1469598103934665603ULL;
    for (int i = 0; i < count; i++) {
        hash ^= pixels[i];
        hash *= 1099511628211ULL;
    }
    return hash;
}

int CanvasLineShown(const Screenshot& shot, const TextFont& font, const std::vector<uint8_t>& canvas) {
    if (!ShowsTextScreen(shot)) return -1;
    int dots = shot.CellDots(), width = dots * ScreenColumns;
    int rows = static_cast<int>(canvas.size() / (2 * ScreenColumns));
    std::vector<uint64_t> shown(static_cast<size_t>(shot.Height));
    std::vector<uint32_t> line(static_cast<size_t>(width));
    for (int y = 0; y < shot.Height; y++) {
        for (int x = 0; x < width; x++) line[x] = shot.Pixel(x, y);
        shown[y] = LineHash(line.data(), width);
    }
    for (bool visible : {true, false}) {
        std::vector<uint64_t> drawn(static_cast<size_t>(rows * CellHeight));
        for (int y = 0; y < rows * CellHeight; y++) {
            for (int column = 0; column < ScreenColumns; column++) {
                size_t at = (static_cast<size_t>(y / CellHeight) * ScreenColumns + column) * 2;
                for (int x = 0; x < dots; x++) {
                    line[column * dots + x] = CellPixel(font, canvas[at], canvas[at + 1], y % CellHeight, x, visible);
                }
            }
            drawn[y] = LineHash(line.data(), width);
        }
        for (int top = 0; top + shot.Height <= rows * CellHeight; top++) {
            int y = 0;
            while (y < shot.Height && drawn[top + y] == shown[y]) y++;
            if (y == shot.Height) return top;
        }
    }
    return -1;
}

namespace {

// The pixel DOSBox draws at x of a screen line (line of the glyph rows) whose
// cells begin at picture column first, panned by shift pixels.
uint32_t DosBoxNineDotPixel(const TextFont& font, const uint8_t* row, int columns, int first, int shift, int line,
                            int x) {
    auto character = [&](int column) { return column < columns ? row[2 * column] : uint8_t{0}; };
    auto attribute = [&](int column) { return column < columns ? row[2 * column + 1] : uint8_t{0}; };
    int cell = first + x / 9, dot = x % 9;
    if (shift == 0) return CellPixel(font, character(cell), attribute(cell), line, dot, true);
    int next = cell + 1;
    if (dot == 8) {
        if (!LineDrawing(character(next))) return CellPixel(font, 0, attribute(next), line, 8, true);
        dot = 7;
    }
    int from = dot + shift < 8 ? cell : next;
    return CellPixel(font, character(from), attribute(next), line, (dot + shift) % 8, true);
}

}  // namespace

int NineDotColumnShown(const Screenshot& shot, const TextFont& font, const std::vector<uint8_t>& cells, int columns) {
    if (shot.Width != 9 * ScreenColumns || shot.Height != CellHeight * ScreenRows) return -1;
    if (cells.size() < static_cast<size_t>(2 * columns * ScreenRows)) return -1;
    for (int left = 0; left <= (columns - ScreenColumns) * 9; left++) {
        bool same = true;
        for (int y = 0; y < shot.Height && same; y += 3) {
            const uint8_t* row = &cells[static_cast<size_t>(y / CellHeight) * columns * 2];
            for (int x = 0; x < shot.Width && same; x++) {
                same =
                    shot.Pixel(x, y) == DosBoxNineDotPixel(font, row, columns, left / 9, left % 9, y % CellHeight, x);
            }
        }
        if (same) return left;
    }
    return -1;
}
