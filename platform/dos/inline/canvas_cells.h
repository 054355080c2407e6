// The canvas stores of the PC: colour text video memory at CanvasSegment, reached
// through FS, one word (character, then attribute) a cell. The compiler never uses
// FS itself, so loading it here disturbs nothing. There is no colour table.
#pragma once

#include <stdint.h>

// The segment the canvas's offset 0 lies at in the processor's view.
extern uint16_t CanvasSegment;

inline void StoreCanvasCell(uint32_t offset, uint8_t character, uint8_t attribute) {
    if (offset >= Canvas.ShownBytes) return;
    uint16_t cell = static_cast<uint16_t>(character | (attribute << 8));
    asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%k1)" : : "r"(CanvasSegment), "r"(offset), "r"(cell) : "memory");
}

inline void StoreCanvasRun(uint32_t offset, const uint8_t* characters, uint16_t count, uint8_t attribute) {
    asm volatile("movw %w0, %%fs" : : "r"(CanvasSegment));
    for (uint16_t i = 0; i < count; i++) {
        uint16_t cell = static_cast<uint16_t>(characters[i] | (attribute << 8));
        asm volatile("movw %w1, %%fs:(%k0)" : : "r"(offset), "r"(cell) : "memory");
        offset += 2;
    }
}

inline void FillCanvasCells(uint32_t offset, uint16_t count, uint8_t character, uint8_t attribute) {
    if (offset >= Canvas.ShownBytes) return;
    uint32_t room = (Canvas.ShownBytes - offset) / 2;
    if (count > room) count = static_cast<uint16_t>(room);
    uint16_t cell = static_cast<uint16_t>(character | (attribute << 8));
    asm volatile("movw %w0, %%fs" : : "r"(CanvasSegment));
    for (uint16_t i = 0; i < count; i++) {
        asm volatile("movw %w1, %%fs:(%k0)" : : "r"(offset), "r"(cell) : "memory");
        offset += 2;
    }
}

inline void FillCanvasColours(uint32_t, uint16_t, uint32_t, uint32_t) {}
