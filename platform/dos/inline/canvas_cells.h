// The canvas stores of the PC: colour text video memory at CanvasSegment, one word
// (character, then attribute) a cell, reached through FS, which the compiler never
// uses itself, or through ES within one statement. There is no colour table.
#pragma once

#include <stdint.h>

// The segment the canvas's offset 0 lies at in the processor's view.
extern uint16_t CanvasSegment;

inline void StoreCanvasCell(uint32_t offset, uint8_t character, uint8_t attribute) {
    if (offset >= Canvas.ShownBytes) return;
    uint16_t cell = static_cast<uint16_t>(character | (attribute << 8));
    asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%k1)" : : "r"(CanvasSegment), "r"(offset), "r"(cell) : "memory");
}

// A run is the processor's string instructions with ES at the canvas for their
// length: each cell one lodsb of its character and one stosw of it with the
// attribute, four instructions a cell; ES is put back before the statement ends.
inline void StoreCanvasRun(uint32_t offset, const uint8_t* characters, uint16_t count, uint8_t attribute) {
    if (count == 0) return;
    uint16_t cell = static_cast<uint16_t>(attribute << 8);
    asm volatile(
        "pushw %%es\n\t"
        "movw %w4, %%es\n"
        "1:\n\t"
        "lodsb\n\t"
        "stosw\n\t"
        "decw %%cx\n\t"
        "jnz 1b\n\t"
        "popw %%es"
        : "+S"(characters), "+D"(offset), "+c"(count), "+a"(cell)
        : "r"(CanvasSegment)
        : "memory", "cc");
}

inline void FillCanvasCells(uint32_t offset, uint16_t count, uint8_t character, uint8_t attribute) {
    if (offset >= Canvas.ShownBytes) return;
    uint32_t room = (Canvas.ShownBytes - offset) / 2;
    uint32_t cells = count < room ? count : room;
    uint16_t cell = static_cast<uint16_t>(character | (attribute << 8));
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep stosw\n\tpopw %%es"
                 : "+D"(offset), "+c"(cells)
                 : "a"(cell), "r"(CanvasSegment)
                 : "memory");
}

inline void FillCanvasColours(uint32_t, uint16_t, uint32_t, uint32_t) {}
