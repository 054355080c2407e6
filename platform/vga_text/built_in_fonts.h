// The fonts drift has built in: glyph tables made at build time from Debian's
// fonts-pc (the IBM VGA's 8x16 in 8- and 9-dot forms, the EGA's 8x14, the CGA's
// 8x8, all code page 437) and fonts-amiga (one font like the Amiga's Topaz, drawn
// 8x16 in ISO 8859-1). The fonts a record names that no package has fall back:
// "IBM VGA25G" to the VGA's 8x16; every Amiga font to the one Amiga font.
#pragma once

#include <stdint.h>

#include "platform/picture_look.h"

// 256 glyphs each, one byte a scan line, bit 7 the leftmost dot (generated).
extern const uint8_t VgaGlyphs8[256 * 16];
extern const uint8_t VgaGlyphs9[256 * 16];  // the 9x16 font's first eight columns
extern const uint8_t EgaGlyphs[256 * 14];
extern const uint8_t CgaGlyphs[256 * 8];
extern const uint8_t AmigaGlyphs[256 * 16];

struct GlyphTable {
    const uint8_t* Bits;  // 256 glyphs of Height bytes
    uint8_t Height;
    bool Latin1;  // the codes are ISO 8859-1's (Amiga fonts), else CP437's
};

// The table a built-in font is drawn from in cells of cellWidth (8 or 9) dots.
GlyphTable BuiltInGlyphTable(BuiltInFont font, int cellWidth);
