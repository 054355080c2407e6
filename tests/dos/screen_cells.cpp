#include "screen_cells.h"

#include <cstdio>
#include <sstream>

#include "dosbox_run.h"

const int CellWidth = 8;
const int CellHeight = 16;
const int ScreenColumns = 80;
const int ScreenRows = 25;

uint32_t Screenshot::Pixel(int x, int y) const {
    size_t at = (static_cast<size_t>(y) * Width + x) * 3;
    return (static_cast<uint32_t>(Rgb[at]) << 16) | (Rgb[at + 1] << 8) | Rgb[at + 2];
}

bool TakeScreenshot(const std::string& display, const std::string& scratchPath, Screenshot& shot) {
    ChildProcess import;
    import.Start({"import", "-display", display, "-window", "root", "-depth", "8", "rgb:" + scratchPath}, {},
                 scratchPath + ".log");
    if (!import.Wait(20) || import.ExitStatus() != 0) return false;
    std::string bytes = ReadWholeFile(scratchPath);
    if (bytes.size() != static_cast<size_t>(CellWidth * ScreenColumns * CellHeight * ScreenRows * 3)) return false;
    shot.Width = CellWidth * ScreenColumns;
    shot.Height = CellHeight * ScreenRows;
    shot.Rgb.assign(bytes.begin(), bytes.end());
    return true;
}

static bool CellUniform(const Screenshot& shot, int column, int row, uint32_t& colour) {
    colour = shot.Pixel(column * CellWidth, row * CellHeight);
    for (int y = 0; y < CellHeight; y++) {
        for (int x = 0; x < CellWidth; x++) {
            if (shot.Pixel(column * CellWidth + x, row * CellHeight + y) != colour) return false;
        }
    }
    return true;
}

bool ChartShown(const Screenshot& shot) {
    uint32_t colours[16];
    for (int i = 0; i < 16; i++) {
        if (!CellUniform(shot, i, 5, colours[i])) return false;
        for (int j = 0; j < i; j++) {
            if (colours[j] == colours[i]) return false;
        }
    }
    return colours[0] == 0 && colours[15] == 0xFFFFFF;
}

void LearnFont(const Screenshot& shot, TextFont& font) {
    for (int i = 0; i < 16; i++) font.Palette[i] = shot.Pixel(i * CellWidth + 3, 5 * CellHeight + 7);
    for (int c = 0; c < 256; c++) {
        int left = (c % 64) * CellWidth, top = (c / 64) * CellHeight;
        for (int y = 0; y < CellHeight; y++) {
            uint8_t bits = 0;
            for (int x = 0; x < CellWidth; x++) {
                if (shot.Pixel(left + x, top + y) == font.Palette[15]) bits |= static_cast<uint8_t>(0x80 >> x);
            }
            font.Glyphs[c][y] = bits;
        }
    }
}

namespace {

// The colour of one pixel of a cell: glyph line line, pixel x. visible false: a
// blinking character in its off phase.
uint32_t CellPixel(const TextFont& font, uint8_t character, uint8_t attribute, int line, int x, bool visible) {
    bool on = (font.Glyphs[character][line] & (0x80 >> x)) != 0;
    uint8_t background = (attribute >> 4) & 7;  // bit 7 blinks, as the VGA is set up by the BIOS
    uint8_t foreground = attribute & 15;
    return on && visible ? font.Palette[foreground] : font.Palette[background];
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
std::string DecodeCell(const Screenshot& shot, const TextFont& font, int column, int top) {
    if (top < 0 || top + CellHeight > shot.Height) return "(cut by the screen edge)";
    for (int a = 0; a < 128; a++) {
        for (int c = 0; c < 256; c++) {
            bool same = true;
            for (int y = 0; y < CellHeight && same; y++) {
                for (int x = 0; x < CellWidth && same; x++) {
                    same = shot.Pixel(column * CellWidth + x, top + y) ==
                           CellPixel(font, static_cast<uint8_t>(c), static_cast<uint8_t>(a), y, x, true);
                }
            }
            if (same) return Describe(static_cast<uint8_t>(c), static_cast<uint8_t>(a));
        }
    }
    return "(no glyph in any colours)";
}

}  // namespace

std::string CompareScreen(const Screenshot& shot, const TextFont& font, const ExpectedScreen& expected) {
    std::ostringstream out;
    int differing = 0;
    for (int row = 0; row <= ScreenRows; row++) {
        for (int column = 0; column < ScreenColumns; column++) {
            size_t at = static_cast<size_t>(row * ScreenColumns + column) * 2;
            uint8_t character = expected.Cells[at], attribute = expected.Cells[at + 1];
            int top = row * CellHeight - expected.RowScan;
            bool matches[2] = {true, true};  // blink phase on, off
            for (int y = 0; y < CellHeight; y++) {
                int screenY = top + y;
                if (screenY < 0 || screenY >= shot.Height) continue;
                for (int x = 0; x < CellWidth; x++) {
                    uint32_t seen = shot.Pixel(column * CellWidth + x, screenY);
                    if (seen != CellPixel(font, character, attribute, y, x, true)) matches[0] = false;
                    if (seen != CellPixel(font, character, attribute, y, x, false)) matches[1] = false;
                }
            }
            bool blinking = (attribute & 0x80) != 0;
            if (matches[0] || (blinking && matches[1])) continue;
            if (++differing <= 8) {
                out << "  row " << row + 1 << ", column " << column + 1 << ": the simulated PC has "
                    << Describe(character, attribute) << ", DOSBox shows " << DecodeCell(shot, font, column, top)
                    << "\n";
            }
        }
    }
    if (differing == 0) return "";
    std::ostringstream summary;
    summary << expected.Label << ": " << differing << " cells differ (row scan " << int(expected.RowScan) << ")\n"
            << out.str();
    return summary.str();
}
