// Which glyph table each built-in font is drawn from.

#include "platform/vga_text/built_in_fonts.h"

GlyphTable BuiltInGlyphTable(BuiltInFont font, int cellWidth) {
    switch (font) {
        case BuiltInFont::Vga:
        case BuiltInFont::Vga25G:  // no 8x19 font is to be had: the VGA's 8x16
            return GlyphTable{cellWidth == 9 ? VgaGlyphs9 : VgaGlyphs8, 16, false};
        case BuiltInFont::Ega:
            return GlyphTable{EgaGlyphs, 14, false};
        case BuiltInFont::Vga50:
        case BuiltInFont::Ega43:
            return GlyphTable{CgaGlyphs, 8, false};
        case BuiltInFont::Topaz1:
        case BuiltInFont::Topaz1Plus:
        case BuiltInFont::Topaz2:
        case BuiltInFont::Topaz2Plus:
        case BuiltInFont::PotNoodle:
        case BuiltInFont::MicroKnight:
        case BuiltInFont::MicroKnightPlus:
        case BuiltInFont::MoSoul:
            return GlyphTable{AmigaGlyphs, 16, true};
    }
    return GlyphTable{VgaGlyphs8, 16, false};
}
