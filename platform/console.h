// The console layer over the first rows of video memory (the screen size the BIOS
// reports, 80 x 25 in mode 3), from the start of video memory whatever the display
// start. Its cursor is the BIOS cursor. CurrentAttribute is shared with the
// interpreter, the viewer and the browser, which each set the colours they draw with.
#pragma once

#include <stdint.h>

#include "platform/bounded_text.h"

// CellAttribute: bits 0-2 foreground, bit 3 intensity, bits 4-6 background, bit 7 blink.
extern uint8_t CurrentAttribute;
const uint8_t DosTextAttribute = 0x07;  // light grey on black, as DOS writes its text
// The PC colour (attribute bits 0-2 or 4-6) of each ANSI colour number: black,
// red, green, yellow, blue, magenta, cyan, white as SGR 30-37 and 40-47 name them.
// The two orders differ by red and blue changing places, so the same table gives
// the ANSI number of each PC colour.
const uint8_t PcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Console start-up: a screen that is not 80 x 25 colour text in 16-line rows (mode 3
// as a VGA sets it) becomes that, 400 scan lines chosen first; then CurrentAttribute
// becomes the attribute of the cell under the cursor with its blink bit (bit 7)
// cleared.
void StartConsole();

// The foreground and intensity (bits 0-3) and the blink bit become v's bits 0-3
// and 7, the background stays. A v above 15 keeps only its bits 0-3 and sets
// blink: v = (v & 0x0F) | 0x80, then attribute = (attribute & 0x70) | v.
void SetForeground(uint8_t v);
// The background (bits 4-6) becomes v's bits 0-2; the rest stays:
// attribute = (attribute & 0x8F) | ((v & 7) << 4).
void SetBackground(uint8_t v);
void ClearIntensity();  // clears bit 3: attribute & 0xF7
void SetIntensity();    // sets bit 3: attribute | 0x08

// 1-based column and row; ignored outside the console.
void MoveConsoleCursor(uint8_t column, uint8_t row);

// Nothing while an I/O error is pending. Otherwise the bytes at the cursor in
// CurrentAttribute: BEL beeps, BS steps left within the row, CR goes to column 1,
// LF one row down; every other byte is a cell. Past the last column the text goes
// on in the next row; past the last row the console scrolls up one row.
void WriteConsoleText(TextRef text);

// As WriteConsoleText, but every byte is a cell showing its CP437 glyph, control
// bytes included: text from a file's metadata can never beep, move the cursor
// other than by writing, or scroll the screen by what it holds.
void WriteConsoleGlyphs(TextRef text);

// int 10h AH=06h AL=0: the whole console becomes blanks (20h) in CurrentAttribute;
// the cursor goes to (1, 1).
void ClearConsoleWindow();
