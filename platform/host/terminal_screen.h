// The emulated screen as terminal output: the 80x25 cells the display start
// shows, in CP437 glyphs as UTF-8 (or their nearest ASCII) and the VGA colours,
// written as the escape sequences that move the terminal from what it shows now to
// what it should show.
#pragma once

#include <stdint.h>

#include <string>

const int TerminalColumns = 80;
const int TerminalRows = 25;

// One visible cell: the glyph as a Unicode code point (20h for a blank cell) and
// the colours, foreground 0-15 and background 0-7. A blank cell shows only its
// background; its foreground is BlankForeground so that blank cells compare equal
// whatever colour they were written in.
struct TerminalCell {
    uint32_t Glyph;
    uint8_t Foreground;
    uint8_t Background;
    bool operator==(const TerminalCell& other) const {
        return Glyph == other.Glyph && Foreground == other.Foreground && Background == other.Background;
    }
    bool operator!=(const TerminalCell& other) const { return !(*this == other); }
};
const uint8_t BlankForeground = 0xFF;

// The VGA's 16 colours as 24-bit RGB.
extern const uint32_t VgaColours[16];

// The cell of a CP437 character and attribute: 00h and 20h are blank; bit 7 of the
// attribute blinks, and a blinking cell is blank while blinkVisible is false.
TerminalCell CellOf(uint8_t character, uint8_t attribute, bool blinkVisible);

// The 25 rows the display shows from the emulated PC's video memory for a display
// start (in cells) and preset row scan: the start moved on by one row when the row
// scan has passed half a row, since a terminal can only show whole rows.
void VisibleCells(TerminalCell cells[TerminalRows * TerminalColumns], uint16_t startCell, uint8_t rowScan,
                  bool blinkVisible);

// What the terminal shows, as far as this program drew it.
struct TerminalScreen {
    bool TrueColour;  // 24-bit colour; else the terminal's 16 colours
    bool Utf8;        // glyphs in UTF-8; else their nearest ASCII (Cp437ToAscii)
    bool Known;       // false: the terminal's contents are unknown, draw everything
    TerminalCell Shown[TerminalRows * TerminalColumns];
    int CursorRow, CursorColumn;  // 1-based; 0 when unknown
    int Foreground, Background;   // colours last set; -1 when unknown
};

void ResetTerminalScreen(TerminalScreen& screen, bool trueColour, bool utf8);

// Whether the locale's character set (LC_ALL, LC_CTYPE or LANG, the first that is
// set) is UTF-8. A locale that is not installed counts by its name ("en_GB.UTF-8").
// The process's locale is left as it was.
bool LocaleUsesUtf8();

// Appends to output what makes the terminal show cells in its top-left 80x25:
// only the cells that differ from what it shows, or, while the contents are
// unknown, a cleared terminal and every cell.
void DrawTerminalScreen(TerminalScreen& screen, const TerminalCell cells[TerminalRows * TerminalColumns],
                        std::string& output);
