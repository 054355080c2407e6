// The fonts the Linux displays draw text with: 256 or 512 glyphs of 1 to 32 scan
// lines as 1-bit cell bitmaps, 8 or 9 dots wide. The built-in fonts come from the
// glyph tables made at build time (built_in_fonts.h): no font file is read and
// nothing is rasterised when a program starts.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/display.h"
#include "platform/picture_look.h"

const int VgaGlyphHeight = ScanLinesPerRow;  // the VGA's own font: as tall as a mode 3 text row

struct VgaFont {
    int CellWidth;  // 8 or 9 dots
    int Height;     // scan lines of a glyph, and of a text row drawn in it: 1 to 32
    // 256, or 512: then attribute bit 3 chooses glyphs 256-511 and the
    // foreground takes the eight colours of bits 0-2, as a VGA's character map
    // select does.
    int Glyphs;
    // Scan line y of glyph c: bit (CellWidth - 1 - x) set where dot x is drawn in the
    // foreground colour, so the leftmost dot is the highest bit.
    uint16_t Lines[ExtendedGlyphCount][LargestGlyphHeight];
};

// A built-in font in cells of cellWidth (8 or 9) dots.
void BuiltInVgaFont(BuiltInFont which, int cellWidth, VgaFont& font);

// The VGA's own font for cells of cellWidth dots (8 or 9). Gives false and one line
// saying why in error for any other width.
bool LoadVgaFont(int cellWidth, VgaFont& font, std::string& error);

// The font a picture is drawn in, as its look (Pc.Look) asks: its own glyphs, or a
// built-in font; in cells of cellWidth (8 or 9) dots.
struct PictureLookState;
void PictureVgaFont(const PictureLookState& look, int cellWidth, VgaFont& font);

// Whether the look asks for nothing but the VGA's own font and colours.
bool IsVgaLook(const PictureLookState& look);

// Glyphs given as a VGA's font RAM holds them: count glyphs, one byte a scan line
// for each of height lines, glyph g from bits + g x stride, bit 7 the leftmost dot.
void GlyphsAsVgaFont(const uint8_t* bits, int count, int height, int stride, bool lineGraphics, int cellWidth,
                     VgaFont& font);

// Dot x of scan line y of glyph c.
inline bool VgaFontDot(const VgaFont& font, int c, int x, int y) {
    return (font.Lines[c][y] >> (font.CellWidth - 1 - x)) & 1;
}

// The line-graphics characters C0h-DFh: a VGA in 9-dot mode repeats their eighth
// dot in the ninth column, so that lines and blocks join; every other glyph has a
// blank ninth column.
inline bool VgaLineGraphic(uint8_t c) { return c >= 0xC0 && c <= 0xDF; }
