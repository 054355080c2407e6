// The full canvas's room on Linux: one reservation of address space for the
// largest canvas the budget allows, taken at its first use, whose pages the kernel
// supplies zeroed as they are first written; a picture costs the memory of the
// rows it draws.

#include <string.h>
#include <sys/mman.h>

#include "platform/emulated/canvas_memory.h"
#include "platform/emulated/canvas_room.h"

static const uint32_t CellsInBudget = FullCanvasBudgetBytes / BytesPerFullCanvasCell;
static const uint32_t PageBytes = 4096;
// The colour pairs begin on a page of their own, after room for all the cells.
static const uint32_t ColoursAt = (CellsInBudget * 2 + PageBytes - 1) / PageBytes * PageBytes;
static const uint32_t ReservationBytes = ColoursAt + CellsInBudget * 8;

static uint8_t* Reservation;

bool ReserveCanvasRoom(uint32_t cells, CanvasRoom& room) {
    if (cells > CellsInBudget) return false;
    if (!Reservation) {
        void* memory =
            mmap(nullptr, ReservationBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (memory == MAP_FAILED) return false;
        Reservation = static_cast<uint8_t*>(memory);
    }
    room = CanvasRoom{Reservation, reinterpret_cast<uint32_t*>(Reservation + ColoursAt), CellsInBudget};
    return true;
}

// What a picture reached is made blank in place up to this many bytes of the
// cells and of the colour pairs: the next picture writes those pages again, and
// faulting them in afresh would cost several times the clearing. Beyond it the
// pages go back to the kernel, which gives them back zeroed, so that a tall
// picture's memory is not held after it.
static const uint32_t ClearInPlaceBytes = 2 * 1024 * 1024;

void BlankCanvasRoom(uint8_t* bytes, uint32_t count) {
    // Nothing reached, nothing touched: memset of no bytes may still store through
    // an empty mask, which on a page never written costs the processor a slow
    // assist (a picture without 24-bit colours leaves its colour pairs so).
    if (count == 0) return;
    uint32_t inPlace = count < ClearInPlaceBytes ? count : ClearInPlaceBytes;
    memset(bytes, 0, inPlace);
    if (count > inPlace) {
        madvise(bytes + inPlace, (count - inPlace + PageBytes - 1) / PageBytes * PageBytes, MADV_DONTNEED);
    }
}
