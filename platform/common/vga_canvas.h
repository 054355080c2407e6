// The canvas of a VGA in colour text mode, shared by the PC and the emulated PC.
#pragma once

#include <stdint.h>

const uint16_t VgaTextColumns = 80;       // cells to a row in mode 3
const uint16_t VgaTextRows = 25;          // rows the screen shows in mode 3
const uint16_t VgaPictureRowLimit = 255;  // loading stops at this height
const uint8_t VgaCellDots = 9;            // pixel columns of a cell in mode 3

// Canvas becomes colour text video memory: 80 cells a row, positions kept as bytes,
// offsets wrapping at 64 KB, shownBytes of it held by the adapter; the rows shown
// and their scan lines as the text mode's font has them.
void ShapeVgaCanvas(uint32_t shownBytes);
