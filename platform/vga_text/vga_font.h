// The VGA's text font: the 256 CP437 glyphs as 1-bit cell bitmaps of 16 scan lines,
// 8 or 9 dots wide, rasterised at start from the IBM VGA fonts of Debian's fonts-pc
// package (Px_IBM_VGA8.ttf, Px_IBM_VGA9.ttf), each glyph found through its Unicode
// code point.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/display.h"

const int VgaGlyphHeight = ScanLinesPerRow;  // a glyph is as tall as a text row

struct VgaFont {
    int CellWidth;  // 8 or 9 dots
    // Scan line y of glyph c: bit (CellWidth - 1 - x) set where dot x is drawn in the
    // foreground colour, so the leftmost dot is the highest bit.
    uint16_t Lines[256][VgaGlyphHeight];
};

// The font file for cells of cellWidth dots (8 or 9), searched for in the usual font
// directories; empty when it is not installed.
std::string FindVgaFontFile(int cellWidth);

// Rasterises the font for cells of cellWidth dots (8 or 9). On failure gives false
// and one line saying why in error.
bool LoadVgaFont(int cellWidth, VgaFont& font, std::string& error);

// Dot x of scan line y of glyph c.
inline bool VgaFontDot(const VgaFont& font, uint8_t c, int x, int y) {
    return (font.Lines[c][y] >> (font.CellWidth - 1 - x)) & 1;
}

// The line-graphics characters C0h-DFh: a VGA in 9-dot mode repeats their eighth
// dot in the ninth column, so that lines and blocks join; every other glyph has a
// blank ninth column.
inline bool VgaLineGraphic(uint8_t c) { return c >= 0xC0 && c <= 0xDF; }
