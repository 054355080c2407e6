// The canvas stores of the PC: one word (character, then attribute) a cell from
// CanvasSegment on, in colour text video memory or in the block of conventional
// memory that holds the whole picture. An offset may pass 64 KB: each store goes
// through the segment the offset's paragraph lies in, with the offset within that
// paragraph, by FS, which the compiler never uses itself, or by ES within one
// statement. Offsets from CanvasDirectBytes on are the rows in extended memory:
// they go out of line, through the cache of their bands (platform/dos/canvas.cpp).
// There is no colour table.
#pragma once

#include <stdint.h>

// The segment the canvas's offset 0 lies at in the processor's view.
extern uint16_t CanvasSegment;
// The bytes of the canvas reached through CanvasSegment: ShownBytes, or where the
// rows in extended memory begin.
extern uint32_t CanvasDirectBytes;

// The segment of an offset's paragraph.
inline uint16_t CanvasParagraph(uint32_t offset) { return static_cast<uint16_t>(CanvasSegment + (offset >> 4)); }

// A fill of count cells from offset on, in parts within a segment each.
void FillFarCells(uint32_t offset, uint32_t cells, uint16_t cell);
// The stores at offsets from CanvasDirectBytes on; nothing from ShownBytes on.
void StoreCachedCell(uint32_t offset, uint16_t cell);
void StoreCachedRun(uint32_t offset, const uint8_t* characters, uint16_t count, uint8_t attribute);

inline void StoreCanvasCell(uint32_t offset, uint8_t character, uint8_t attribute) {
    uint16_t cell = static_cast<uint16_t>(character | (attribute << 8));
    if (offset >= CanvasDirectBytes) {
        StoreCachedCell(offset, cell);
        return;
    }
    asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%k1)"
                 :
                 : "r"(CanvasParagraph(offset)), "r"(offset & 15), "r"(cell)
                 : "memory");
}

// A run is the processor's string instructions with ES at segment for their
// length: each cell one lodsb of its character and one stosw of it with the
// attribute, and the loop's own instruction, three a cell (DOSBox counts an
// instruction a cycle); ES is put back before the statement ends.
inline void StoreRunAt(uint16_t segment, uint32_t at, const uint8_t* characters, uint16_t count, uint8_t attribute) {
    uint16_t cell = static_cast<uint16_t>(attribute << 8);
    asm volatile(
        "pushw %%es\n\t"
        "movw %w4, %%es\n"
        "1:\n\t"
        "lodsb\n\t"
        "stosw\n\t"
        "loopw 1b\n\t"
        "popw %%es"
        : "+S"(characters), "+D"(at), "+c"(count), "+a"(cell)
        : "r"(segment)
        : "memory", "cc");
}

// A run stays within a row, at most 4,096 cells: within the segment of its start,
// and all in conventional memory or all in extended memory.
inline void StoreCanvasRun(uint32_t offset, const uint8_t* characters, uint16_t count, uint8_t attribute) {
    if (count == 0) return;
    if (offset >= CanvasDirectBytes) {
        StoreCachedRun(offset, characters, count, attribute);
        return;
    }
    StoreRunAt(CanvasParagraph(offset), offset & 15, characters, count, attribute);
}

inline void FillCanvasCells(uint32_t offset, uint16_t count, uint8_t character, uint8_t attribute) {
    if (offset >= Canvas.ShownBytes) return;
    uint32_t room = (Canvas.ShownBytes - offset) / 2;
    FillFarCells(offset, count < room ? count : room, static_cast<uint16_t>(character | (attribute << 8)));
}

inline void FillCanvasColours(uint32_t, uint16_t, uint32_t, uint32_t) {}
