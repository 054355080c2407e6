#include "platform/emulated/xms_driver.h"

#include <string.h>

#include <vector>

#include "platform/display.h"
#include "platform/emulated/dos_memory.h"
#include "platform/machine.h"

const uint8_t MostHandles = 8;
const uint32_t MostFreeKb = 0xFFFF;  // what the 2.0 calls count

static struct {
    bool Present;
    uint32_t FreeKb;
    uint32_t Moves, FailAfter;
    std::vector<uint8_t> Blocks[MostHandles];  // handle i + 1; empty: free
    bool Held[MostHandles];
} Xms;

void SetXmsDriver(bool present, uint32_t freeKb) {
    Xms.Present = present;
    Xms.FreeKb = freeKb < MostFreeKb ? freeKb : MostFreeKb;
}

void FailXmsMovesAfter(uint32_t count) { Xms.FailAfter = Xms.Moves + count; }

uint16_t XmsHandlesHeld() {
    uint16_t held = 0;
    for (bool h : Xms.Held) held += h;
    return held;
}

uint32_t XmsMovesMade() { return Xms.Moves; }

void ResetXms() {
    for (uint8_t i = 0; i < MostHandles; i++) {
        std::vector<uint8_t>().swap(Xms.Blocks[i]);
        Xms.Held[i] = false;
    }
    Xms.Present = false;
    Xms.FreeKb = 0;
    Xms.Moves = 0;
    Xms.FailAfter = UINT32_MAX;
}

static std::vector<uint8_t>* Block(uint16_t handle) {
    return handle >= 1 && handle <= MostHandles && Xms.Held[handle - 1] ? &Xms.Blocks[handle - 1] : nullptr;
}

const uint8_t* ExtendedMemoryAt(uint16_t handle, uint32_t offset, uint32_t count) {
    std::vector<uint8_t>* block = Block(handle);
    if (!block || offset > block->size() || count > block->size() - offset) return nullptr;
    return block->data() + offset;
}

bool XmsDriverPresent() { return Xms.Present; }

uint16_t XmsLargestFree() { return Xms.Present ? static_cast<uint16_t>(Xms.FreeKb) : 0; }

uint8_t XmsAllocate(uint16_t kb, uint16_t& handle) {
    if (!Xms.Present || kb > Xms.FreeKb) return XmsNoMemory;
    for (uint8_t i = 0; i < MostHandles; i++) {
        if (Xms.Held[i]) continue;
        // Fresh extended memory holds whatever was there: not zeroes.
        Xms.Blocks[i].assign(kb * 1024UL, 0xA5);
        Xms.Held[i] = true;
        Xms.FreeKb -= kb;
        handle = static_cast<uint16_t>(i + 1);
        return 0;
    }
    return XmsNoMemory;
}

uint8_t XmsFree(uint16_t handle) {
    std::vector<uint8_t>* block = Block(handle);
    if (!block) return XmsNoSuchHandle;
    Xms.FreeKb += static_cast<uint32_t>(block->size() / 1024);
    std::vector<uint8_t>().swap(*block);
    Xms.Held[handle - 1] = false;
    return 0;
}

// count bytes at offset of a block, or of the first megabyte's real-mode address
// with handle 0: conventional memory, or the colour text window (written through
// the video memory's own copy, so that the window's bounds hold).
static uint8_t* Bytes(uint16_t handle, uint32_t offset, uint32_t count, uint32_t& video) {
    video = 0;
    if (handle != 0) {
        std::vector<uint8_t>* block = Block(handle);
        return block && offset <= block->size() && count <= block->size() - offset ? block->data() + offset : nullptr;
    }
    uint32_t linear = (offset >> 16) * 16 + (offset & 0xFFFF);
    if (linear >= ColourTextSegment * 16UL) {
        video = linear - ColourTextSegment * 16UL + 1;  // one past the offset in the window
        return nullptr;
    }
    return linear + count <= 0xA0000 ? ConventionalMemoryAt(0) + linear : nullptr;
}

uint8_t XmsMove(uint32_t count, uint16_t fromHandle, uint32_t from, uint16_t toHandle, uint32_t to) {
    if (!Xms.Present) return XmsNoSuchHandle;
    if (Xms.Moves++ >= Xms.FailAfter || count % 2 != 0) return XmsMoveFailed;
    uint32_t fromVideo, toVideo;
    const uint8_t* source = Bytes(fromHandle, from, count, fromVideo);
    uint8_t* target = Bytes(toHandle, to, count, toVideo);
    if (!source || fromVideo) return XmsNoSuchHandle;
    if (toVideo) {
        CopyToVideo(ColourTextSegment, static_cast<uint16_t>(toVideo - 1), source, static_cast<uint16_t>(count));
        return 0;
    }
    if (!target) return XmsNoSuchHandle;
    memmove(target, source, count);
    return 0;
}
