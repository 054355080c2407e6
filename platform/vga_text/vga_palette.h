// The 16 colours of a VGA's palette in text mode, as every Linux display draws them.
#pragma once

#include <stdint.h>

// The 16 VGA colours as 0xRRGGBB, in the order of the attribute's colour numbers.
inline const uint32_t VgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
