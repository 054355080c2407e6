// Drawing the emulated screen in a terminal, one changed cell at a time.

#include "platform/host/terminal/terminal_screen.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "platform/canvas.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/emulated/pc.h"
#include "platform/vga_text/cp437.h"

// Turns the emulated text screen into a grid of terminal cells and produces the escape sequences
// and characters for the cells that changed. VisibleCells fills the view from video memory or the
// full canvas, LabelView writes over those cells, and DrawTerminalScreen compares the view with
// what the TerminalScreen remembers of the terminal. That memory holds cells, cursor place and
// current colours, so ResetTerminalScreen has to set it up before the first drawing, and again
// whenever it no longer matches the terminal. Output is only appended to a string, which the
// caller has to send.
static bool Latin1Control(uint8_t character) { return character < 0x20 || (character >= 0x7F && character < 0xA0); }

// Colours are settled in layers: the attribute's number first, then the palette's 24-bit value if
// there is a palette, then the cell's own colour if it is not 0. Blank and blinked-off cells all
// become a space with BlankForeground, so two of them with the same background compare equal and
// need no redrawing.
TerminalCell CellOf(uint8_t character, uint8_t attribute, bool blinkVisible, bool blinking, uint32_t foreground,
                    uint32_t background, const uint32_t* palette, bool latin1) {
    // While blinking is on, bit 7 means blink and leaves three bits of background. Attribute 0x9F
    // is then background 1, blinking; with blinking off it is background 9, steady.
    TerminalColour back = blinking ? (attribute >> 4) & 7 : attribute >> 4;
    if (palette) back = CanvasColourSet | palette[back];
    if (background) back = background;
    bool hidden = blinking && (attribute & 0x80) && !blinkVisible;
    bool blank = character == 0x00 || character == 0x20 || (latin1 && Latin1Control(character));
    if (blank || hidden) return TerminalCell{0x20, BlankForeground, back};
    TerminalColour fore = palette ? CanvasColourSet | palette[attribute & 0x0F] : attribute & 0x0F;
    if (foreground) fore = foreground;
    // Latin-1 codes are the same numbers in Unicode, so only CP437 needs the table.
    uint32_t glyph = latin1 ? character : Cp437ToUnicode[character];
    return TerminalCell{glyph, fore, back};
}

// A terminal cannot scroll by part of a row, so a preset row scan of 8 or more moves the view on
// by a whole row and a smaller one is ignored.
const uint8_t HalfRowScanLines = 8;

// Video memory's 80x25 (or the text screen's size) from the display start: the
// cells' bytes wrap within the 64 KB window.
static void ScreenCells(TerminalView& view, uint32_t startCell, uint8_t rowScan, bool blinkVisible) {
    view.Columns = ShownTextColumns();
    view.Rows = ShownTextRows();
    view.Cells.resize(static_cast<size_t>(view.Columns) * view.Rows);
    uint16_t first = static_cast<uint16_t>(startCell);
    // The preset row scan counts scan lines 0-15 of the top row (bits 0-4).
    if ((rowScan & 0x1F) >= HalfRowScanLines) first = static_cast<uint16_t>(first + view.Columns);
    for (int i = 0; i < view.Rows * view.Columns; i++) {
        // The cast to 16 bits makes the wrap: cell 0x7FFF lies at offset 0xFFFE, and the one after
        // it comes back to offset 0.
        uint16_t offset = static_cast<uint16_t>((first + i) * 2);
        view.Cells[i] =
            CellOf(LoadVideoByte(ColourTextSegment, offset),
                   LoadVideoByte(ColourTextSegment, static_cast<uint16_t>(offset + 1)), blinkVisible, PcBlinking());
    }
}

// The full canvas's view: the start cell counts from its first cell, a row being
// Canvas.Columns cells.
static void FullCanvasCells(TerminalView& view, uint32_t startCell, uint8_t rowScan, uint8_t panning,
                            bool blinkVisible) {
    view.Columns = Canvas.ViewColumns;
    view.Rows = Canvas.ViewRows;
    view.Cells.resize(static_cast<size_t>(view.Columns) * view.Rows);
    // The start is split into row and column because the canvas may be wider than the view, so
    // each row of the view has to step by Canvas.Columns, not by view.Columns.
    uint32_t row = startCell / Canvas.Columns;
    uint32_t column = startCell % Canvas.Columns;
    if ((rowScan & 0x1F) >= HalfRowScanLines) row++;
    // Panning is rounded to a whole column, as terminal cells cannot shift by dots: with 8 dots to
    // a column, 4 or more move the view one to the right. It stays put when the move would carry
    // its right edge past the end of the canvas row.
    if (panning * 2 >= Canvas.DotsPerColumn && column + view.Columns < Canvas.Columns) column++;
    const PictureLookState& look = Pc.Look;
    uint32_t colours[16];
    PictureColours(look, colours);
    const uint32_t* palette = look.OwnPalette ? colours : nullptr;
    bool latin1 = !look.OwnFont && IsAmigaFont(look.Font);
    // With 512 glyphs attribute bit 3 chooses the glyphs, not the foreground's brightness.
    uint8_t colourBits = look.OwnFont && look.GlyphCount > 256 ? 0xF7 : 0xFF;
    for (int r = 0; r < view.Rows; r++) {
        for (int c = 0; c < view.Columns; c++) {
            // A byte offset, two bytes to a cell: the character, then its attribute.
            uint32_t offset = ((row + r) * Canvas.Columns + column + c) * 2;
            TerminalCell& cell = view.Cells[static_cast<size_t>(r) * view.Columns + c];
            // Cells right of the canvas row would otherwise show the start of the next row, and
            // those past ShownBytes must not be read. Both become black blanks before any canvas
            // memory is touched.
            if (column + c >= Canvas.Columns || offset >= Canvas.ShownBytes) {
                cell = TerminalCell{0x20, BlankForeground, 0};
                continue;
            }
            // The colour array runs in step with the cell bytes: the foreground at the character's
            // index and the background at the attribute's. Without the array, 0 leaves the choice
            // to the attribute.
            uint32_t foreground = CanvasColourCells ? CanvasColourCells[offset] : 0;
            uint32_t background = CanvasColourCells ? CanvasColourCells[offset + 1] : 0;
            cell = CellOf(CanvasCells[offset], CanvasCells[offset + 1] & colourBits, blinkVisible, PcBlinking(),
                          foreground, background, palette, latin1);
        }
    }
}

// Refills the whole view, so anything written over it, such as labels, has to be put on again
// afterwards.
void VisibleCells(TerminalView& view, uint32_t startCell, uint8_t rowScan, uint8_t panning, bool blinkVisible) {
    if (FullCanvasShown()) {
        FullCanvasCells(view, startCell, rowScan, panning, blinkVisible);
    } else {
        ScreenCells(view, startCell, rowScan, blinkVisible);
    }
    // The viewer's status line over the bottom row, whatever the picture's look.
    uint8_t attribute;
    std::string status = ViewStatusShown(attribute);
    if (status.empty() || view.Rows == 0) return;
    size_t bottom = static_cast<size_t>(view.Rows - 1) * view.Columns;
    for (int c = 0; c < view.Columns; c++) {
        // Past the end of the text, spaces carry the status attribute on to the right edge, so
        // nothing of the picture's bottom row shows through.
        uint8_t character = c < static_cast<int>(status.size()) ? static_cast<uint8_t>(status[c]) : ' ';
        view.Cells[bottom + c] = CellOf(character, attribute, true, false);
    }
}

// The cells a character takes in a terminal: wcwidth's answer in a UTF-8 locale.
static int CellsOf(uint32_t point) {
    // Created once and kept for the life of the program. If the system lacks this locale, each
    // character is taken as one cell wide.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!utf8) return 1;
    // uselocale changes only the calling thread's locale, and the old one is put back straight
    // after the wcwidth call, so the rest of the program does not notice.
    locale_t before = uselocale(utf8);
    int cells = wcwidth(static_cast<wchar_t>(point));
    uselocale(before);
    return cells;
}

// Decodes UTF-8 and fits it to the width, padding with spaces. A double-width character takes two
// entries, itself and WideGlyphRest, so that an entry's index is also its column. With width 12,
// "longfilename.txt" needs 16 cells; ".txt" takes 4, no more than 6, which leaves 12 - 1 - 4 = 7
// for the start: "longfil~.txt".
std::vector<uint32_t> LabelGlyphs(const std::string& text, int width) {
    // The characters and their widths.
    std::vector<uint32_t> points;
    std::vector<int> widths;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i++]);
        int more = lead < 0x80 ? 0 : lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
        // The mask keeps the lead byte's payload bits: five for one following byte, four for two,
        // three for three. Bytes C3 A9 give 3, then 3 << 6 | 0x29 = 0xE9.
        uint32_t point = more < 0 ? 0xFFFD : more == 0 ? lead : lead & (0x3F >> more);
        for (int k = 0; k < more; k++) {
            // The byte that breaks the sequence is not consumed, so it is decoded next as the
            // start of a character of its own.
            if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                point = 0xFFFD;
                break;
            }
            point = point << 6 | (static_cast<unsigned char>(text[i++]) & 0x3F);
        }
        int cells = CellsOf(point);
        if (point < 0x20 || (point >= 0x7F && point < 0xA0)) {
            point = 0xBF;  // an inverted question mark, as the window shows what it lacks
            cells = 1;
        } else if (cells < 0) {
            point = 0xFFFD;
            cells = 1;
        }
        // Combining marks and other zero-width characters are dropped, since a cell holds a single
        // code point.
        if (cells == 0) continue;
        points.push_back(point);
        widths.push_back(cells > 1 ? 2 : 1);
    }
    int total = 0;
    for (int w : widths) total += w;
    // Too wide: its start, "~" and the extension (with its ".") where that takes
    // no more than half the width.
    size_t keepFrom = points.size();
    int extension = 0;
    if (total > width) {
        // Runs from the last character down to index 1. A dot at index 0 is not looked at, so a
        // name like ".profile" is not taken as all extension.
        for (size_t i = points.size(); i-- > 1;) {
            extension += widths[i];
            if (points[i] == '.') {
                keepFrom = i;
                break;
            }
        }
        if (keepFrom == points.size() || extension > width / 2) {
            keepFrom = points.size();
            extension = 0;
        }
    }
    std::vector<uint32_t> glyphs;
    auto put = [&](size_t i) {
        glyphs.push_back(points[i]);
        if (widths[i] == 2) glyphs.push_back(WideGlyphRest);
    };
    if (total <= width) {
        for (size_t i = 0; i < points.size(); i++) put(i);
    } else {
        int room = width - 1 - extension;
        // Stops at the first character that does not fit. A wide one may leave a column unused
        // before the "~", and the padding at the end makes up for it.
        for (size_t i = 0; i < points.size() && static_cast<int>(glyphs.size()) + widths[i] <= room; i++) put(i);
        glyphs.push_back('~');
        for (size_t i = keepFrom; i < points.size(); i++) put(i);
    }
    while (static_cast<int>(glyphs.size()) < width) glyphs.push_back(0x20);
    return glyphs;
}

// Expects a view that VisibleCells has already filled, as it replaces cells in place.
void LabelView(TerminalView& view, bool blinkVisible) {
    std::vector<CellLabel> labels;
    CurrentCellLabels(labels);
    for (const CellLabel& label : labels) {
        // Rows and columns of labels count from 1. A label that would run past the right or bottom
        // edge is left out whole, which keeps the writes below inside view.Cells.
        if (label.Row > view.Rows || label.Column + label.Width - 1 > view.Columns) continue;
        // The letter only stands in for a character that is not blank, so that CellOf works out a
        // foreground as well; its glyph is replaced below.
        TerminalCell colours = CellOf('A', static_cast<uint8_t>(label.Cells[1]), blinkVisible, PcBlinking());
        std::vector<uint32_t> glyphs = LabelGlyphs(label.Text, label.Width);
        size_t at = static_cast<size_t>(label.Row - 1) * view.Columns + (label.Column - 1);
        for (size_t i = 0; i < glyphs.size(); i++) {
            TerminalCell& cell = view.Cells[at + i];
            cell = colours;
            cell.Glyph = glyphs[i];
            if (glyphs[i] == 0x20) cell.Foreground = BlankForeground;
        }
    }
}

// Clearing Known makes the next drawing wipe the terminal and send each cell, whatever Shown
// holds. Shown gets its size here, so a terminal of a new size needs another reset.
void ResetTerminalScreen(TerminalScreen& screen, TerminalColours colours, bool utf8, int columns, int rows) {
    screen.Colours = colours;
    screen.Utf8 = utf8;
    screen.Known = false;
    screen.Columns = columns;
    screen.Rows = rows;
    screen.Shown.assign(static_cast<size_t>(columns) * rows, TerminalCell{0, 0, 0});
    screen.CursorRow = screen.CursorColumn = 0;
    screen.Foreground = screen.Background = TerminalUnknown;
}

static void AppendNumber(std::string& output, unsigned value) {
    // Ten digits hold the largest 32-bit value, 4294967295. They come out lowest first and are
    // appended in reverse; the do loop makes 0 give one digit.
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (count) output += digits[--count];
}

static void AppendRgb(std::string& output, uint32_t rgb) {
    // The red part is not masked, so flag bits above the 24 colour bits have to be removed by the
    // caller.
    AppendNumber(output, rgb >> 16);
    output += ';';
    AppendNumber(output, (rgb >> 8) & 0xFF);
    output += ';';
    AppendNumber(output, rgb & 0xFF);
}

static void AppendUtf8(std::string& output, uint32_t point) {
    if (point < 0x80) {
        output += static_cast<char>(point);
    } else if (point < 0x800) {
        output += static_cast<char>(0xC0 | point >> 6);
        output += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        output += static_cast<char>(0xE0 | point >> 12);
        output += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        output += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// The ASCII character that stands for a glyph of CP437.
static char AsciiOf(uint32_t glyph) {
    if (glyph >= 0x20 && glyph < 0x7F) return static_cast<char>(glyph);
    // Searches the CP437 table backwards, from code point to character code. Glyphs from a Latin-1
    // font or a label may not be in it and end as "?".
    for (int i = 0; i < 256; i++) {
        if (Cp437ToUnicode[i] == glyph) return Cp437ToAscii[i];
    }
    return '?';
}

bool LocaleUsesUtf8() {
    // Copied into a string because later setlocale calls may overwrite the returned buffer. The
    // locale is process-wide, so it is put back before returning.
    std::string before = setlocale(LC_CTYPE, nullptr);
    bool utf8;
    // This fails when the environment names a locale that is not installed. The terminal may still
    // use UTF-8, so the name itself is then searched.
    if (setlocale(LC_CTYPE, "")) {
        utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    } else {
        const char* name = nullptr;
        // The order is the one setlocale follows: LC_ALL overrides LC_CTYPE, which overrides LANG,
        // and an empty variable counts as unset.
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = getenv(variable);
            if (value && *value) {
                name = value;
                break;
            }
        }
        std::string lower = name ? name : "";
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        utf8 = lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
    }
    setlocale(LC_CTYPE, before.c_str());
    return utf8;
}

static void AppendSgrColour(std::string& output, TerminalColours colours, TerminalColour colour, bool background);

// The nearest of the VGA's 16 colours to a 24-bit one.
static uint8_t NearestVgaColour(uint32_t rgb) {
    uint8_t best = 0;
    uint32_t bestDistance = 0xFFFFFFFF;
    for (uint8_t i = 0; i < 16; i++) {
        int dr = static_cast<int>(rgb >> 16 & 0xFF) - static_cast<int>(VgaPalette[i] >> 16 & 0xFF);
        int dg = static_cast<int>(rgb >> 8 & 0xFF) - static_cast<int>(VgaPalette[i] >> 8 & 0xFF);
        int db = static_cast<int>(rgb & 0xFF) - static_cast<int>(VgaPalette[i] & 0xFF);
        uint32_t distance = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
        // Strictly less, so of equally near colours the lowest number wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// The nearest colour of xterm's 256 beyond the first 16: the 6x6x6 cube (levels 0,
// 95, 135, 175, 215, 255) or the 24 greys (8 to 238 in steps of 10).
static uint8_t Nearest256Colour(uint32_t rgb) {
    static const int Levels[6] = {0, 95, 135, 175, 215, 255};
    int channel[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                      static_cast<int>(rgb & 0xFF)};
    int cube[3], cubeDistance = 0;
    for (int c = 0; c < 3; c++) {
        int best = 0;
        for (int l = 1; l < 6; l++) {
            if (abs(Levels[l] - channel[c]) < abs(Levels[best] - channel[c])) best = l;
        }
        cube[c] = best;
        cubeDistance += (Levels[best] - channel[c]) * (Levels[best] - channel[c]);
    }
    int mean = (channel[0] + channel[1] + channel[2]) / 3;
    // Adding 5 before dividing rounds to the nearest step. For 0x808080 the mean is 128, giving
    // grey 12 of level 128: an exact match, where the cube's 135 is off by 7 in each channel, so
    // the result is 232 + 12 = 244.
    int grey = mean < 8 ? 0 : mean > 238 ? 23 : (mean - 8 + 5) / 10;
    int greyLevel = 8 + 10 * grey, greyDistance = 0;
    for (int c = 0; c < 3; c++) greyDistance += (greyLevel - channel[c]) * (greyLevel - channel[c]);
    // A tie goes to the cube: pure black is 16, its first entry.
    if (greyDistance < cubeDistance) return static_cast<uint8_t>(232 + grey);
    return static_cast<uint8_t>(16 + 36 * cube[0] + 6 * cube[1] + cube[2]);
}

// Appends only the parameters, without the escape or the closing "m", so that SetColours can join
// two colours in one sequence. A colour is the terminal's default, a 24-bit value marked by
// CanvasColourSet, or a VGA number.
static void AppendSgrColour(std::string& output, TerminalColours colours, TerminalColour colour, bool background) {
    if (colour == TerminalDefault) {
        output += background ? "49" : "39";
        return;
    }
    bool rgb = (colour & CanvasColourSet) != 0;
    uint32_t value = colour & 0xFFFFFF;
    if (colours == TrueColours) {
        output += background ? "48;2;" : "38;2;";
        AppendRgb(output, rgb ? value : VgaPalette[value & 15]);
        return;
    }
    // Only 24-bit colours go to the 256-colour table. VGA numbers fall through to the 16-colour
    // codes below, which the terminal shows in its own shades.
    if (rgb && colours == Colours256) {
        output += background ? "48;5;" : "38;5;";
        AppendNumber(output, Nearest256Colour(value));
        return;
    }
    uint8_t vga = rgb ? NearestVgaColour(value) : static_cast<uint8_t>(value & 15);
    // The bright colours 8-15 are SGR 90-97, and 100-107 as backgrounds.
    unsigned base = background ? (vga < 8 ? 40 : 100) : (vga < 8 ? 30 : 90);
    // VGA has blue as 1 and red as 4, ANSI the other way round. That swap is its own inverse, so
    // the table also serves from VGA to ANSI: bright blue, 9, becomes 90 + 4 = 94.
    AppendNumber(output, base + PcColourOfAnsi[vga & 7]);
}

// Sets the colours a cell needs, leaving the foreground as it is for a blank one.
static void SetColours(TerminalScreen& screen, const TerminalCell& cell, std::string& output) {
    // A blank cell shows no foreground, so the terminal's current one is kept and still
    // remembered, which may spare a change at the next visible character.
    bool foreground = cell.Foreground != BlankForeground && cell.Foreground != screen.Foreground;
    bool background = cell.Background != screen.Background;
    if (!foreground && !background) return;
    output += "\x1b[";
    if (foreground) {
        AppendSgrColour(output, screen.Colours, cell.Foreground, false);
        screen.Foreground = cell.Foreground;
        if (background) output += ';';
    }
    if (background) {
        AppendSgrColour(output, screen.Colours, cell.Background, true);
        screen.Background = cell.Background;
    }
    output += 'm';
}

// Walks the terminal's cells, not the view's, so the margins around a smaller picture are kept
// blank too.
void DrawTerminalScreen(TerminalScreen& screen, const TerminalView& view, std::string& output) {
    if (!screen.Known) {
        // Attributes are reset before clearing because many terminals clear with the current
        // background colour. The remembered colours and cursor are then made unknown, so the first
        // cell sets both afresh.
        output += "\x1b[0m\x1b[2J";
        screen.Foreground = screen.Background = TerminalUnknown;
        screen.CursorRow = screen.CursorColumn = 0;
    }
    const TerminalCell around = {0x20, BlankForeground, TerminalDefault};
    // Centres a smaller view: 80 columns in a terminal of 100 leave 10 on the left. A larger view
    // starts at the top left and is cut off at the right and bottom.
    int left = screen.Columns > view.Columns ? (screen.Columns - view.Columns) / 2 : 0;
    int top = screen.Rows > view.Rows ? (screen.Rows - view.Rows) / 2 : 0;
    for (int row = 1; row <= screen.Rows; row++) {
        for (int column = 1; column <= screen.Columns; column++) {
            int r = row - 1 - top, c = column - 1 - left;
            bool inside = r >= 0 && r < view.Rows && c >= 0 && c < view.Columns;
            const TerminalCell& cell = inside ? view.Cells[static_cast<size_t>(r) * view.Columns + c] : around;
            size_t i = static_cast<size_t>(row - 1) * screen.Columns + column - 1;
            if (screen.Known && cell == screen.Shown[i]) continue;
            // The right half of a wide glyph is drawn with its left half.
            if (cell.Glyph == WideGlyphRest) {
                screen.Shown[i] = cell;
                continue;
            }
            // Writing a character moves the cursor on by itself, so a run of changed cells in a
            // row needs just one positioning sequence.
            if (row != screen.CursorRow || column != screen.CursorColumn) {
                output += "\x1b[";
                AppendNumber(output, row);
                output += ';';
                AppendNumber(output, column);
                output += 'H';
            }
            SetColours(screen, cell, output);
            if (screen.Utf8) AppendUtf8(output, cell.Glyph);
            else output += AsciiOf(cell.Glyph);
            screen.Shown[i] = cell;
            // Without autowrap the cursor stays on the last column once it is written.
            bool wide = inside && c + 1 < view.Columns &&
                        view.Cells[static_cast<size_t>(r) * view.Columns + c + 1].Glyph == WideGlyphRest;
            int next = column + (wide ? 2 : 1);
            screen.CursorRow = row;
            // Columns count from 1, so 0 matches none and forces a positioning sequence before the
            // next cell drawn.
            screen.CursorColumn = next <= screen.Columns ? next : 0;
        }
    }
    screen.Known = true;
}
