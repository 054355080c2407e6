// Rasterising the IBM VGA fonts of fonts-pc with FreeType. The fonts are outlines
// drawn on a grid of 100 units to the dot, 1600 to the em: at 16 pixels to the em
// every outline edge falls on a pixel edge, so monochrome rendering without hinting
// gives back the VGA's dots exactly, one glyph filling one 8x16 (or 9x16) cell.

#include "platform/vga_text/vga_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/vga_text/cp437.h"

static const char* FontFileName(int cellWidth) { return cellWidth == 9 ? "Px_IBM_VGA9.ttf" : "Px_IBM_VGA8.ttf"; }

static std::vector<std::string> FontDirectories() {
    std::vector<std::string> directories = {"/usr/share/fonts/pc", "/usr/share/fonts/truetype/pc"};
    const char* dataHome = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    if (dataHome && *dataHome) directories.push_back(std::string(dataHome) + "/fonts");
    if (home && *home) {
        directories.push_back(std::string(home) + "/.local/share/fonts");
        directories.push_back(std::string(home) + "/.fonts");
    }
    directories.push_back("/usr/local/share/fonts");
    directories.push_back("/usr/share/fonts");
    return directories;
}

std::string FindVgaFontFile(int cellWidth) {
    namespace fs = std::filesystem;
    const std::string name = FontFileName(cellWidth);
    std::error_code error;
    std::vector<std::string> directories = FontDirectories();
    for (const std::string& directory : directories) {
        fs::path candidate = fs::path(directory) / name;
        if (fs::is_regular_file(candidate, error)) return candidate.string();
    }
    // Installed elsewhere below a font directory (a local copy, another layout).
    for (const std::string& directory : directories) {
        fs::recursive_directory_iterator it(directory, fs::directory_options::skip_permission_denied, error), end;
        for (; !error && it != end; it.increment(error)) {
            if (it->path().filename() == name && it->is_regular_file(error)) return it->path().string();
        }
        error.clear();
    }
    return "";
}

static bool RasteriseGlyphs(FT_Face face, int cellWidth, VgaFont& font, std::string& error) {
    if (FT_Set_Pixel_Sizes(face, 0, VgaGlyphHeight) != 0) {
        error = "cannot size the font to 16 pixels";
        return false;
    }
    const FT_Size_Metrics& metrics = face->size->metrics;
    long ascender = metrics.ascender >> 6;
    if ((metrics.height >> 6) != VgaGlyphHeight || (metrics.max_advance >> 6) != cellWidth) {
        error = "the font is not the VGA's 16-line font";
        return false;
    }
    for (int c = 0; c < 256; c++) {
        for (int y = 0; y < VgaGlyphHeight; y++) font.Lines[c][y] = 0;
        FT_UInt index = Cp437ToUnicode[c] == 0 ? 0 : FT_Get_Char_Index(face, Cp437ToUnicode[c]);
        if (index == 0) continue;  // 00h, and any code point the font lacks: a blank cell
        if (FT_Load_Glyph(face, index,
                          FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
            error = "cannot render glyph " + std::to_string(c);
            return false;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        int left = face->glyph->bitmap_left;
        int top = static_cast<int>(ascender) - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; row++) {
            int y = top + static_cast<int>(row);
            if (y < 0 || y >= VgaGlyphHeight) continue;
            const unsigned char* bits = bitmap.buffer + row * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; column++) {
                int x = left + static_cast<int>(column);
                if (x < 0 || x >= cellWidth) continue;
                if ((bits[column / 8] >> (7 - column % 8)) & 1) font.Lines[c][y] |= 1 << (cellWidth - 1 - x);
            }
        }
    }
    font.CellWidth = cellWidth;
    return true;
}

bool LoadVgaFont(int cellWidth, VgaFont& font, std::string& error) {
    if (cellWidth != 8 && cellWidth != 9) {
        error = "cells are 8 or 9 dots wide";
        return false;
    }
    std::string path = FindVgaFontFile(cellWidth);
    if (path.empty()) {
        error =
            std::string("the IBM VGA font ") + FontFileName(cellWidth) + " is not installed (Debian package fonts-pc)";
        return false;
    }
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType cannot start";
        return false;
    }
    FT_Face face;
    bool done = false;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        error = "cannot read the font " + path;
    } else {
        done = RasteriseGlyphs(face, cellWidth, font, error);
        if (!done) error = path + ": " + error;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return done;
}
