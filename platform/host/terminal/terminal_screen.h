// The emulated screen as terminal output: the cells the display shows (80x25 of
// video memory from the display start, or as much of a full canvas as the view
// holds), in CP437 glyphs as UTF-8 (or their nearest ASCII) and the VGA's colours
// or a picture's own 24-bit ones, written as the escape sequences that move the
// terminal from what it shows now to what it should show. A view smaller than the
// terminal is shown in its middle.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/common/vga_canvas.h"
#include "platform/vga_text/vga_palette.h"

// The browser's screen: the least a terminal must show.
const int TerminalColumns = VgaTextColumns;
const int TerminalRows = VgaTextRows;

// A colour as a cell asks for it: a VGA colour number 0-15, or CanvasColourSet
// or'ed with 0xRRGGBB (a picture's own 24-bit colour).
typedef uint32_t TerminalColour;
const TerminalColour BlankForeground = 0xFFFFFFFF;  // a blank cell shows no foreground
const TerminalColour TerminalDefault = 0xFFFFFFFE;  // the terminal's own colour, around a smaller view

// One visible cell: the glyph as a Unicode code point (20h for a blank cell) and
// its colours. A blank cell shows only its background; its foreground is
// BlankForeground so that blank cells compare equal whatever colour they were
// written in.
struct TerminalCell {
    uint32_t Glyph;
    TerminalColour Foreground;
    TerminalColour Background;
    bool operator==(const TerminalCell& other) const {
        return Glyph == other.Glyph && Foreground == other.Foreground && Background == other.Background;
    }
    bool operator!=(const TerminalCell& other) const { return !(*this == other); }
};

// The cell of a CP437 character and attribute: 00h and 20h are blank. While the
// display blinks, bit 7 of the attribute blinks (a blinking cell is blank while
// blinkVisible is false) and the background has bits 4-6; otherwise bit 7 is the
// background's intensity. A 24-bit colour given beside the cell (0 for none)
// replaces the attribute's; a picture's own palette (null for the VGA's) gives
// the attribute's colours as 24-bit ones. A picture in an Amiga font has ISO
// 8859-1's characters (latin1), whose control codes are blank.
TerminalCell CellOf(uint8_t character, uint8_t attribute, bool blinkVisible, bool blinking = true,
                    uint32_t foreground = 0, uint32_t background = 0, const uint32_t* palette = nullptr,
                    bool latin1 = false);

// The right half of a glyph two cells wide (an East Asian one), which the glyph
// before it covers.
const uint32_t WideGlyphRest = 0xFFFFFFFF;

// What a display shows: Columns x Rows cells, row after row.
struct TerminalView {
    int Columns = 0, Rows = 0;
    std::vector<TerminalCell> Cells;
};

// The view the emulated PC's display shows for a display start (in cells), preset
// row scan and panning: 80x25 of video memory (wrapping within the 64 KB window,
// black past what the adapter holds), or, while a picture is on the full canvas,
// Canvas.ViewColumns x Canvas.ViewRows of it (black past its end) with what the
// picture's look asks that a terminal can show: its palette, ISO 8859-1 for an
// Amiga font, and of a font of 512 glyphs the character's usual glyph in the
// foreground's 8 colours. A terminal shows
// whole rows and columns only: the start moves on by a row once the row scan has
// passed half a row, by a column once the panning has passed half a cell.
void VisibleCells(TerminalView& view, uint32_t startCell, uint8_t rowScan, uint8_t panning, bool blinkVisible);

// The labels of the browser's text screen (CurrentCellLabels) laid over a view of
// it: each UTF-8 text in its cells as wide as the terminal shows its characters,
// cut to the label's width as the browser cuts a long name (its start, "~" and
// its extension), blanks after it, in the colours of its first cell. A control
// character shows as "¿", a malformed sequence as U+FFFD; characters of no width
// (combining marks) are left out.
void LabelView(TerminalView& view, bool blinkVisible);

// The characters of a UTF-8 text and the cells each takes, cut to width cells as
// LabelView cuts it, then blanks to width: a wide character's right half is
// WideGlyphRest.
std::vector<uint32_t> LabelGlyphs(const std::string& text, int width);

// How many colours the terminal shows: its 16, the 256 of xterm, or any 24-bit one.
enum TerminalColours : uint8_t { SixteenColours, Colours256, TrueColours };

// What the terminal shows, as far as this program drew it.
struct TerminalScreen {
    TerminalColours Colours;
    bool Utf8;          // glyphs in UTF-8; else their nearest ASCII (Cp437ToAscii)
    bool Known;         // false: the terminal's contents are unknown, draw everything
    int Columns, Rows;  // the terminal's size
    std::vector<TerminalCell> Shown;
    int CursorRow, CursorColumn;            // 1-based; 0 when unknown
    TerminalColour Foreground, Background;  // colours last set; Unknown when unknown
};
const TerminalColour TerminalUnknown = 0xFFFFFFFD;

void ResetTerminalScreen(TerminalScreen& screen, TerminalColours colours, bool utf8, int columns = TerminalColumns,
                         int rows = TerminalRows);

// Whether the locale's character set (LC_ALL, LC_CTYPE or LANG, the first that is
// set) is UTF-8. A locale that is not installed counts by its name ("en_GB.UTF-8").
// The process's locale is left as it was.
bool LocaleUsesUtf8();

// Appends to output what makes the terminal show view in its middle and its own
// colours around it: only the cells that differ from what it shows, or, while the
// contents are unknown, a cleared terminal and every cell.
void DrawTerminalScreen(TerminalScreen& screen, const TerminalView& view, std::string& output);
