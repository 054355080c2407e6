// Turns Debian's bitmap-like outline fonts into the glyph tables drift draws with,
// at build time, so that no font file is opened and no rasteriser runs when drift
// or drift-render starts. Each font is drawn on a grid of whole dots (fonts-pc's at
// 100 units to the dot, fonts-amiga's at 64): sized so that its ascender plus
// descender is the cell's height in pixels, every outline edge falls on a pixel
// edge, and monochrome rendering without hinting gives back the dots exactly. A
// font whose size there is not the cell expected stops the build.
//
// usage: make_font_tables OUTPUT.cpp VGA8.ttf VGA9.ttf EGA8.ttf CGA.ttf AMIGA.ttf

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/vga_text/cp437.h"

namespace {

enum class CharacterSet { Cp437, Latin1 };

struct FontSource {
    const char* Symbol;  // the table's name in the output
    const char* Comment;
    int Height;   // scan lines of a cell
    int Advance;  // pixel columns of a cell in the font itself
    CharacterSet Set;
};

// In the order of the file arguments.
const FontSource Sources[] = {
    {"VgaGlyphs8", "IBM VGA, 8x16, for 8-dot cells (Px_IBM_VGA8)", 16, 8, CharacterSet::Cp437},
    {"VgaGlyphs9", "IBM VGA, 9x16's first eight columns, for 9-dot cells (Px_IBM_VGA9)", 16, 9, CharacterSet::Cp437},
    {"EgaGlyphs", "IBM EGA, 8x14 (Px_IBM_EGA8)", 14, 8, CharacterSet::Cp437},
    {"CgaGlyphs", "IBM CGA, 8x8, the VGA's and EGA's 8-line font (Px_IBM_CGA)", 8, 8, CharacterSet::Cp437},
    {"AmigaGlyphs", "Amiga, 8x16 in ISO 8859-1 (fonts-amiga's Amiga-Regular)", 16, 8, CharacterSet::Latin1},
};
const int SourceCount = sizeof Sources / sizeof Sources[0];

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "make_font_tables: %s\n", message.c_str());
    std::exit(1);
}

// The code point glyph c shows, or 0 for a blank cell.
unsigned CodePoint(CharacterSet set, int c) {
    if (set == CharacterSet::Cp437) return Cp437ToUnicode[c];
    // ISO 8859-1: the code is the code point; its control ranges are blank.
    return (c < 0x20 || (c >= 0x7F && c < 0xA0)) ? 0 : static_cast<unsigned>(c);
}

// 256 glyphs of source.Height bytes each, bit 7 the leftmost dot; a ninth column
// is dropped (the drawing makes it by the VGA's rule).
std::vector<uint8_t> Rasterise(FT_Library library, const char* path, const FontSource& source) {
    FT_Face face;
    if (FT_New_Face(library, path, 0, &face) != 0) Fail(std::string("cannot read the font ") + path);
    int designHeight = face->ascender - face->descender;
    if (designHeight <= 0 || face->units_per_EM % (designHeight / source.Height) != 0) {
        Fail(std::string(path) + ": not drawn on a grid of " + std::to_string(source.Height) + " lines");
    }
    unsigned emPixels = static_cast<unsigned>(face->units_per_EM / (designHeight / source.Height));
    if (FT_Set_Pixel_Sizes(face, 0, emPixels) != 0) Fail(std::string(path) + ": cannot be sized");
    const FT_Size_Metrics& metrics = face->size->metrics;
    if ((metrics.height >> 6) != source.Height || (metrics.max_advance >> 6) != source.Advance) {
        Fail(std::string(path) + ": not a font of " + std::to_string(source.Advance) + "x" +
             std::to_string(source.Height) + " cells");
    }
    int ascender = static_cast<int>(metrics.ascender >> 6);
    std::vector<uint8_t> table(256 * source.Height, 0);
    for (int c = 0; c < 256; c++) {
        unsigned code = CodePoint(source.Set, c);
        FT_UInt index = code == 0 ? 0 : FT_Get_Char_Index(face, code);
        if (index == 0) continue;  // a code point the font lacks: a blank cell
        if (FT_Load_Glyph(face, index,
                          FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
            Fail(std::string(path) + ": cannot render glyph " + std::to_string(c));
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        int left = face->glyph->bitmap_left;
        int top = ascender - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; row++) {
            int y = top + static_cast<int>(row);
            if (y < 0 || y >= source.Height) continue;
            const unsigned char* bits = bitmap.buffer + row * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; column++) {
                int x = left + static_cast<int>(column);
                if (x < 0 || x >= 8) continue;
                if ((bits[column / 8] >> (7 - column % 8)) & 1) table[c * source.Height + y] |= 0x80 >> x;
            }
        }
    }
    FT_Done_Face(face);
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 + SourceCount) Fail("usage: make_font_tables OUTPUT.cpp VGA8 VGA9 EGA8 CGA AMIGA");
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) Fail("FreeType cannot start");
    std::string text =
        "// Made at build time by tools/font_tables/make_font_tables from Debian's fonts-pc\n"
        "// and fonts-amiga: 256 glyphs a font, one byte a scan line, bit 7 the leftmost dot.\n\n"
        "#include \"platform/vga_text/built_in_fonts.h\"\n";
    for (int f = 0; f < SourceCount; f++) {
        const FontSource& source = Sources[f];
        std::vector<uint8_t> table = Rasterise(library, argv[2 + f], source);
        text += "\n// " + std::string(source.Comment) + "\nconst uint8_t " + source.Symbol + "[256 * " +
                std::to_string(source.Height) + "] = {";
        for (size_t i = 0; i < table.size(); i++) {
            char byte[16];
            std::snprintf(byte, sizeof byte, "%s0x%02X,", i % 16 == 0 ? "\n    " : " ", table[i]);
            text += byte;
        }
        text += "\n};\n";
    }
    FT_Done_FreeType(library);
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
        Fail(std::string("cannot write ") + argv[1]);
    }
    return 0;
}
