// Colour text video memory drawn as a VGA shows it in 80-column text mode: each
// cell a glyph of the VGA font, 16 scan lines high, in the 16 VGA colours; bit 7 of
// the attribute blinks, so the background has bits 4-6 only.
#pragma once

#include <stdint.h>

#include "vga_font.h"

const int TextColumns = 80;
const int TextRows = 25;

// The 16 VGA colours as 0xRRGGBB, in the order of the attribute's colour numbers.
extern const uint32_t VgaPalette[16];

struct TextScreenView {
    const uint8_t* VideoMemory;  // 64 KB: character, attribute, cell after cell
    uint32_t BackedBytes;        // the part the adapter provides; beyond it cells show black
    uint16_t StartCell;          // display start, in cells from the start of video memory
    uint8_t RowScan;             // preset row scan: scan lines the first row is moved up
    bool BlinkVisible;           // the phase of the blink: blinking characters shown
};

// Draws scanLines scan lines of 80 cells from the display start on, each pixel
// 0xRRGGBB, into pixels (80 x the font's cell width wide, pitch pixels from one
// line to the next). Cells follow each other in memory from the start cell, row
// after row of 80, wrapping at 64 KB.
void DrawTextScreen(const TextScreenView& view, const VgaFont& font, int scanLines, uint32_t* pixels, int pitch);
