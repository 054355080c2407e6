// make_page_font: the web page's font file, the VGA font the Linux displays draw
// with, for 8-dot and then 9-dot cells: 256 glyphs of 16 scan lines each, every
// line 16 bits little-endian with the leftmost dot the cell width's highest bit.
//
// usage: make_page_font OUTPUT

#include <stdio.h>

#include <string>

#include "platform/vga_text/vga_font.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_page_font OUTPUT\n");
        return 2;
    }
    FILE* out = fopen(argv[1], "wb");
    if (!out) {
        perror(argv[1]);
        return 1;
    }
    for (int width = 8; width <= 9; width++) {
        VgaFont font;
        std::string error;
        if (!LoadVgaFont(width, font, error)) {
            fprintf(stderr, "make_page_font: %s\n", error.c_str());
            return 1;
        }
        for (auto& glyph : font.Lines) {
            for (uint16_t line : glyph) {
                fputc(line & 0xFF, out);
                fputc(line >> 8, out);
            }
        }
    }
    return fclose(out) == 0 ? 0 : 1;
}
