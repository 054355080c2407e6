// The full canvas's room in a web page: the page's memory grows only at its end
// and never hands pages back, so the room is a block as large as the canvas the
// picture's width needs (some 8 MB at 80 columns), taken when a larger one is
// asked for. Each picture runs on a fresh machine, so the block is seldom grown.

#include <stdlib.h>
#include <string.h>

#include "platform/emulated/canvas_room.h"

static CanvasRoom Held;

bool ReserveCanvasRoom(uint32_t cells, CanvasRoom& room) {
    if (cells > Held.CellCount) {
        free(Held.Cells);
        free(Held.Colours);
        Held = CanvasRoom{static_cast<uint8_t*>(calloc(cells, 2)), static_cast<uint32_t*>(calloc(cells, 8)), cells};
        if (!Held.Cells || !Held.Colours) {
            free(Held.Cells);
            free(Held.Colours);
            Held = CanvasRoom{nullptr, nullptr, 0};
            return false;
        }
    }
    room = Held;
    return true;
}

void BlankCanvasRoom(uint8_t* bytes, uint32_t count) { memset(bytes, 0, count); }
