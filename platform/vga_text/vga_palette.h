// The 16 colours of a VGA's palette in text mode, as every Linux display draws them.
#pragma once

#include <stdint.h>

#include "platform/emulated/pc.h"

// The 16 VGA colours as 0xRRGGBB, in the order of the attribute's colour numbers.
inline const uint32_t VgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A colour of the VGA's DAC, 6 bits to a component, as 0xRRGGBB: each component
// scaled to 8 bits with its top bits repeated below (3Fh gives FFh, 2Ah gives AAh).
inline uint32_t DacColour(const uint8_t* rgb) {
    uint32_t colour = 0;
    for (int i = 0; i < 3; i++) colour = colour << 8 | ((rgb[i] & 0x3F) << 2 | (rgb[i] & 0x3F) >> 4);
    return colour;
}

// The sixteen colours a picture's look (Pc.Look) gives the attribute's colour
// numbers: its own palette, or the VGA's.
inline void PictureColours(const PictureLookState& look, uint32_t colours[16]) {
    for (int i = 0; i < 16; i++) colours[i] = look.OwnPalette ? DacColour(look.Palette + 3 * i) : VgaPalette[i];
}
