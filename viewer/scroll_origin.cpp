// Moving the display start. The start address (in cells) is latched by the CRT
// controller at the start of a frame, the preset row scan at once; so the address
// is written before the vertical retrace and the row scan during it, and the view
// moves in one piece.

#include "picture.h"

#include "../platform/display.h"

const uint16_t CellsPerRow = 80;

static void WriteCrtc(uint8_t index, uint8_t value) {
    WritePortWord(CrtcIndexPort, static_cast<uint16_t>((value << 8) | index));
}

void SetScrollOrigin(uint16_t scanLine) {
    uint16_t startCell = static_cast<uint16_t>((scanLine / 16) * CellsPerRow);
    WriteCrtc(CrtcStartAddressHigh, startCell >> 8);
    WriteCrtc(CrtcStartAddressLow, startCell & 0xFF);
    while ((ReadPortByte(InputStatusPort) & VerticalRetraceBit) == 0) {
    }
    // Bits 5-7 (byte panning, top bit) stay 0.
    WriteCrtc(CrtcPresetRowScan, scanLine % 16);
    while ((ReadPortByte(InputStatusPort) & VerticalRetraceBit) != 0) {
    }
}
