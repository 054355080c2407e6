// The canvas stores of the machines held in memory (the simulated PC, the Linux
// program, drift-render): plain arrays, reached by pointer.
#pragma once

#include <stdint.h>

// The canvas's cells, ShownBytes of them: character, attribute, cell after cell.
extern uint8_t* CanvasCells;
// Beside them, indexed by the same offsets: the foreground at a cell's offset and
// the background at the offset after it. Null on a canvas without Colours.
extern uint32_t* CanvasColourCells;

// One past the highest offset stored since the canvas was opened, of the cells and
// of the colour pairs: past them the canvas is still as it was opened, so that
// making it blank again, or reading a picture back, need go no further.
extern uint32_t CanvasReach;
extern uint32_t CanvasColourReach;

static inline void NoteReach(uint32_t& reach, uint32_t end) {
    if (end > reach) reach = end;
}

// Offsets from here on are stored out of line: on the canvas of the whole picture
// as DRIFT.EXE keeps it, the rows in extended memory, through the cache of their
// bands (platform/common/pc_canvas.h); past every offset elsewhere. CanvasReach
// stays below this bound, so that a run looks at it only where it grows the
// reach: a run that does not is in the canvas's own cells.
extern uint32_t CanvasDirectBytes;
void StoreCachedCell(uint32_t offset, uint8_t character, uint8_t attribute);
void StoreCachedRun(uint32_t offset, const uint8_t* characters, uint16_t count, uint8_t attribute);
void FillCachedCells(uint32_t offset, uint16_t count, uint8_t character, uint8_t attribute);

// Sixteen bytes at once: sixteen characters, interleaved with their attribute.
typedef uint8_t CanvasBytes16 __attribute__((vector_size(16)));

inline void StoreCanvasCell(uint32_t offset, uint8_t character, uint8_t attribute) {
    if (offset >= Canvas.ShownBytes) return;
    if (__builtin_expect(offset >= CanvasDirectBytes, 0)) {
        StoreCachedCell(offset, character, attribute);
        return;
    }
    CanvasCells[offset] = character;
    CanvasCells[offset + 1] = attribute;
    NoteReach(CanvasReach, offset + 2);
}

static inline void StoreSixteenCells(uint8_t* cell, const uint8_t* characters, CanvasBytes16 attributes) {
    CanvasBytes16 chars;
    __builtin_memcpy(&chars, characters, 16);
    CanvasBytes16 low =
        __builtin_shufflevector(chars, attributes, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    CanvasBytes16 high =
        __builtin_shufflevector(chars, attributes, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    __builtin_memcpy(cell, &low, 16);
    __builtin_memcpy(cell + 16, &high, 16);
}

// n cells from n characters, n of 4 or 8: the characters interleaved with the
// attribute in one vector, stored at once.
template <int N>
static inline void StoreCellsOf(uint8_t* cell, const uint8_t* characters, CanvasBytes16 attributes) {
    CanvasBytes16 chars = {};
    __builtin_memcpy(&chars, characters, N);
    CanvasBytes16 cells =
        __builtin_shufflevector(chars, attributes, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    __builtin_memcpy(cell, &cells, 2 * N);
}

// A run goes sixteen, eight or four cells at a time, its last group overlapping
// the ones before where the count is no multiple of the group; up to three cells
// go as three words, the first, the middle and the last, which may coincide.
__attribute__((always_inline)) inline void StoreCanvasRun(uint32_t offset, const uint8_t* characters, uint16_t count,
                                                          uint8_t attribute) {
    uint8_t* cell = CanvasCells + offset;
    uint32_t end = offset + 2UL * count;  // a run lies all on one side of CanvasDirectBytes
    if (end > CanvasReach) {
        if (__builtin_expect(end > CanvasDirectBytes, 0)) {
            StoreCachedRun(offset, characters, count, attribute);
            return;
        }
        CanvasReach = end;
    }
    if (count < 4) {
        if (count == 0) return;
        uint16_t first = static_cast<uint16_t>(characters[0] | (attribute << 8));
        uint16_t middle = static_cast<uint16_t>(characters[count / 2] | (attribute << 8));
        uint16_t last = static_cast<uint16_t>(characters[count - 1] | (attribute << 8));
        __builtin_memcpy(cell, &first, 2);
        __builtin_memcpy(cell + 2 * (count / 2), &middle, 2);
        __builtin_memcpy(cell + 2 * (count - 1), &last, 2);
        return;
    }
    CanvasBytes16 attributes = {};
    attributes += attribute;
    if (count < 8) {
        StoreCellsOf<4>(cell, characters, attributes);
        StoreCellsOf<4>(cell + 2 * (count - 4), characters + count - 4, attributes);
        return;
    }
    if (count < 16) {
        StoreCellsOf<8>(cell, characters, attributes);
        StoreCellsOf<8>(cell + 2 * (count - 8), characters + count - 8, attributes);
        return;
    }
    uint16_t i = 0;
    for (; i + 16 <= count; i += 16) StoreSixteenCells(cell + 2 * i, characters + i, attributes);
    if (i < count) StoreSixteenCells(cell + 2 * (count - 16), characters + count - 16, attributes);
}

// The first size bytes at bytes, repeated up to total bytes: what is there so far
// copied after itself, so that a fill of n cells takes about log2(n) copies.
static inline void RepeatBytes(uint8_t* bytes, uint32_t size, uint32_t total) {
    for (uint32_t done = size; done < total; done *= 2) {
        __builtin_memcpy(bytes + done, bytes, done < total - done ? done : total - done);
    }
}

inline void FillCanvasCells(uint32_t offset, uint16_t count, uint8_t character, uint8_t attribute) {
    if (offset >= Canvas.ShownBytes) return;
    uint32_t room = (Canvas.ShownBytes - offset) / 2;
    if (count > room) count = static_cast<uint16_t>(room);
    if (count == 0) return;
    if (__builtin_expect(offset + 2UL * count > CanvasDirectBytes, 0)) {
        FillCachedCells(offset, count, character, attribute);
        return;
    }
    uint8_t* cell = CanvasCells + offset;
    cell[0] = character;
    cell[1] = attribute;
    RepeatBytes(cell, 2, 2UL * count);
    NoteReach(CanvasReach, offset + 2UL * count);
}

inline void FillCanvasColours(uint32_t offset, uint16_t count, uint32_t foreground, uint32_t background) {
    if (!CanvasColourCells || offset >= Canvas.ShownBytes) return;
    uint32_t room = (Canvas.ShownBytes - offset) / 2;
    if (count > room) count = static_cast<uint16_t>(room);
    if (count == 0) return;
    uint32_t* pair = CanvasColourCells + offset;
    pair[0] = foreground;
    pair[1] = background;
    RepeatBytes(reinterpret_cast<uint8_t*>(pair), 8, 8UL * count);
    NoteReach(CanvasColourReach, offset + 2UL * count);
}
