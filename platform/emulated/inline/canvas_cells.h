// The canvas stores of the machines held in memory (the simulated PC, the Linux
// program, drift-render): plain arrays, reached by pointer.
#pragma once

#include <stdint.h>

// The canvas's cells, ShownBytes of them: character, attribute, cell after cell.
extern uint8_t* CanvasCells;
// Beside them, indexed by the same offsets: the foreground at a cell's offset and
// the background at the offset after it. Null on a canvas without Colours.
extern uint32_t* CanvasColourCells;

inline void StoreCanvasCell(uint32_t offset, uint8_t character, uint8_t attribute) {
    if (offset >= Canvas.ShownBytes) return;
    CanvasCells[offset] = character;
    CanvasCells[offset + 1] = attribute;
}

inline void StoreCanvasRun(uint32_t offset, const uint8_t* characters, uint16_t count, uint8_t attribute) {
    uint8_t* cell = CanvasCells + offset;
    for (uint16_t i = 0; i < count; i++) {
        cell[2 * i] = characters[i];
        cell[2 * i + 1] = attribute;
    }
}

inline void FillCanvasCells(uint32_t offset, uint16_t count, uint8_t character, uint8_t attribute) {
    if (offset >= Canvas.ShownBytes) return;
    uint32_t room = (Canvas.ShownBytes - offset) / 2;
    if (count > room) count = static_cast<uint16_t>(room);
    uint8_t* cell = CanvasCells + offset;
    for (uint16_t i = 0; i < count; i++) {
        cell[2 * i] = character;
        cell[2 * i + 1] = attribute;
    }
}

inline void FillCanvasColours(uint32_t offset, uint16_t count, uint32_t foreground, uint32_t background) {
    if (!CanvasColourCells || offset >= Canvas.ShownBytes) return;
    uint32_t room = (Canvas.ShownBytes - offset) / 2;
    if (count > room) count = static_cast<uint16_t>(room);
    uint32_t* pair = CanvasColourCells + offset;
    for (uint16_t i = 0; i < count; i++) {
        pair[2 * i] = foreground;
        pair[2 * i + 1] = background;
    }
}
