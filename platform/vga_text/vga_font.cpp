// The displays' fonts from glyph bytes: the built-in tables, or a picture's own.

#include "platform/vga_text/vga_font.h"

#include <string.h>

#include "platform/emulated/pc.h"
#include "platform/vga_text/built_in_fonts.h"

void GlyphsAsVgaFont(const uint8_t* bits, int count, int height, int stride, bool lineGraphics, int cellWidth,
                     VgaFont& font) {
    // The loop fills only what is given, so the rest must start blank: of 300 glyphs, Glyphs makes
    // 512 and 300 to 511 draw nothing.
    memset(font.Lines, 0, sizeof font.Lines);
    font.CellWidth = cellWidth == 9 ? 9 : 8;
    font.Height = height < 1 ? 1 : height > LargestGlyphHeight ? LargestGlyphHeight : height;
    font.Glyphs = count > 256 ? ExtendedGlyphCount : 256;
    // The cast to a byte makes glyphs 1C0h-1DFh of a larger font repeat their eighth dot as
    // C0h-DFh do.
    for (int c = 0; c < count && c < ExtendedGlyphCount; c++) {
        // The ninth column: the eighth dot again for the line graphics, else blank.
        bool carried = font.CellWidth == 9 && lineGraphics && VgaLineGraphic(static_cast<uint8_t>(c));
        for (int y = 0; y < font.Height; y++) {
            uint16_t line = bits[c * stride + y];
            // The shift puts the leftmost dot in bit 8, where VgaFontDot looks for it; a line of
            // 01h becomes 003h when carried, else 002h.
            font.Lines[c][y] = font.CellWidth == 9 ? static_cast<uint16_t>(line << 1 | (carried ? line & 1 : 0)) : line;
        }
    }
}

void BuiltInVgaFont(BuiltInFont which, int cellWidth, VgaFont& font) {
    GlyphTable table = BuiltInGlyphTable(which, cellWidth);
    // A Latin-1 table has letters at C0h-DFh, so their eighth dot is not repeated.
    GlyphsAsVgaFont(table.Bits, 256, table.Height, table.Height, !table.Latin1, cellWidth, font);
}

bool LoadVgaFont(int cellWidth, VgaFont& font, std::string& error) {
    // Refused here because GlyphsAsVgaFont would quietly take any other width as 8.
    if (cellWidth != 8 && cellWidth != 9) {
        error = "cells are 8 or 9 dots wide";
        return false;
    }
    BuiltInVgaFont(BuiltInFont::Vga, cellWidth, font);
    return true;
}

void PictureVgaFont(const PictureLookState& look, int cellWidth, VgaFont& font) {
    if (!look.OwnFont) {
        BuiltInVgaFont(look.Font, cellWidth, font);
        return;
    }
    // The picture's glyphs start LargestGlyphHeight bytes apart, however few lines each uses.
    GlyphsAsVgaFont(look.Glyphs, look.GlyphCount, look.GlyphHeight, LargestGlyphHeight, true, cellWidth, font);
}

bool IsVgaLook(const PictureLookState& look) {
    return !look.OwnFont && look.Font == BuiltInFont::Vga && !look.OwnPalette;
}
