/*
 * Hands out paragraphs of 16 bytes from one flat array that segments index directly. The list of
 * blocks stays sorted by segment, so free space is not recorded but worked out as the gaps between
 * neighbours. Allocating puts an entry into a gap, and freeing removes one, which joins the space
 * on both sides. Until ResetDosMemory or SetFreeParagraphs has run, nothing is free and requests
 * fail.
 */
#include "platform/emulated/dos_memory.h"

#include <string.h>

#include "platform/common/pc_canvas.h"
#include "platform/display.h"
#include "platform/machine.h"

const uint8_t NotEnoughMemory = 8;
const uint8_t NoSuchBlock = 9;
const uint8_t MostBlocks = 16;

// Covers segments 0 to 0x9FFF; callers must keep segment and length within it.
static uint8_t Memory[0xA0000];

static struct {
    uint32_t Free;  // paragraphs from FirstFreeSegment on
    uint8_t Count;
    uint16_t Starts[MostBlocks], Sizes[MostBlocks];  // in the order of their segments
} Blocks;

void SetFreeParagraphs(uint32_t paragraphs) {
    Blocks.Free = paragraphs < MostFreeParagraphs ? paragraphs : MostFreeParagraphs;
}

uint8_t* ConventionalMemoryAt(uint16_t segment) { return Memory + segment * 16UL; }

uint16_t DosBlocksHeld() { return Blocks.Count; }

void ResetDosMemory() {
    memset(&Blocks, 0, sizeof Blocks);
    Blocks.Free = UsualFreeParagraphs;
}

// The gap before block i (or after the last, i = Count): its start and size.
static uint32_t GapStart(uint8_t i) {
    return i == 0 ? FirstFreeSegment : static_cast<uint32_t>(Blocks.Starts[i - 1]) + Blocks.Sizes[i - 1];
}

static uint32_t GapSize(uint8_t i) {
    uint32_t end = i < Blocks.Count ? Blocks.Starts[i] : FirstFreeSegment + Blocks.Free;
    uint32_t start = GapStart(i);
    // A lowered limit can leave the last block reaching past the end; the unsigned difference
    // would then wrap to a huge gap.
    return end > start ? end - start : 0;
}

uint8_t DosAllocateMemory(uint16_t paragraphs, uint16_t& segment, uint16_t& largest) {
    uint32_t most = 0;
    for (uint8_t i = 0; i <= Blocks.Count; i++) {
        uint32_t gap = GapSize(i);
        // With no paragraphs asked for, or the table full, no gap is taken, and the loop goes on
        // to find the largest one for the caller.
        if (gap >= paragraphs && paragraphs > 0 && Blocks.Count < MostBlocks) {
            memmove(Blocks.Starts + i + 1, Blocks.Starts + i, (Blocks.Count - i) * sizeof Blocks.Starts[0]);
            memmove(Blocks.Sizes + i + 1, Blocks.Sizes + i, (Blocks.Count - i) * sizeof Blocks.Sizes[0]);
            // GapStart reads entry i - 1, which the shift left in place. After a reset, a first
            // block of 0x100 paragraphs starts at 0x0800 and the next at 0x0900.
            Blocks.Starts[i] = static_cast<uint16_t>(GapStart(i));
            Blocks.Sizes[i] = paragraphs;
            Blocks.Count++;
            segment = Blocks.Starts[i];
            return 0;
        }
        if (gap > most) most = gap;
    }
    largest = static_cast<uint16_t>(most > 0xFFFF ? 0xFFFF : most);
    return NotEnoughMemory;
}

uint8_t DosFreeMemory(uint16_t segment) {
    for (uint8_t i = 0; i < Blocks.Count; i++) {
        if (Blocks.Starts[i] != segment) continue;
        // Lowered first, so that Count - i is the number of entries behind the removed one:
        // freeing the first of three moves two.
        Blocks.Count--;
        memmove(Blocks.Starts + i, Blocks.Starts + i + 1, (Blocks.Count - i) * sizeof Blocks.Starts[0]);
        memmove(Blocks.Sizes + i, Blocks.Sizes + i + 1, (Blocks.Count - i) * sizeof Blocks.Sizes[0]);
        return 0;
    }
    return NoSuchBlock;
}

void CopyFarToVideo(uint16_t segment, uint16_t offset, uint16_t videoOffset, uint16_t count) {
    CopyToVideo(ColourTextSegment, videoOffset, ConventionalMemoryAt(segment) + offset, count);
}

void ClearFarParagraphs(uint16_t segment, uint32_t paragraphs) {
    memset(ConventionalMemoryAt(segment), 0, paragraphs * 16);
}
