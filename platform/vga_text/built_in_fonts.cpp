// Which glyph table each built-in font is drawn from.

#include "platform/vga_text/built_in_fonts.h"

// Tests for an Amiga font first, then lets the glyph height alone choose among the PC tables.
GlyphTable BuiltInGlyphTable(BuiltInFont font, int cellWidth) {
    uint8_t height = BuiltInFontHeight(font);
    if (IsAmigaFont(font)) return GlyphTable{AmigaGlyphs, height, true};
    switch (height) {
        case 8:
            return GlyphTable{CgaGlyphs, height, false};
        case 14:
            return GlyphTable{EgaGlyphs, height, false};
        default:
            // Both tables hold 16 bytes a glyph, so heights reaching here must not exceed 16.
            return GlyphTable{cellWidth == 9 ? VgaGlyphs9 : VgaGlyphs8, height, false};
    }
}
