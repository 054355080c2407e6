#include "text_screen.h"

const uint32_t VgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void DrawTextScreen(const TextScreenView& view, const VgaFont& font, int scanLines, uint32_t* pixels, int pitch) {
    const int width = font.CellWidth;
    for (int line = 0; line < scanLines; line++) {
        int shown = line + view.RowScan;
        int row = shown / VgaGlyphHeight;
        int glyphLine = shown % VgaGlyphHeight;
        uint32_t* out = pixels + static_cast<long>(line) * pitch;
        for (int column = 0; column < TextColumns; column++) {
            uint16_t cell = static_cast<uint16_t>(view.StartCell + row * TextColumns + column);
            uint16_t offset = static_cast<uint16_t>(cell * 2);
            uint8_t character = 0, attribute = 0;
            if (offset < view.BackedBytes) {
                character = view.VideoMemory[offset];
                attribute = view.VideoMemory[offset + 1];
            }
            uint32_t foreground = VgaPalette[attribute & 0x0F];
            uint32_t background = VgaPalette[(attribute >> 4) & 0x07];
            uint16_t dots = font.Lines[character][glyphLine];
            if ((attribute & 0x80) && !view.BlinkVisible) dots = 0;
            for (int x = 0; x < width; x++) *out++ = (dots >> (width - 1 - x)) & 1 ? foreground : background;
        }
    }
}
