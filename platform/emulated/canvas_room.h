// Where the full canvas's memory comes from, which differs between machines held
// in memory: on Linux one reservation of address space for the largest canvas,
// taken once, whose pages the kernel supplies zeroed as they are first written;
// in a web page a block of the page's growable memory as large as the canvas a
// picture's width needs.
#pragma once

#include <stdint.h>

// Room for a canvas of some cells: their bytes (character, attribute) and beside
// them their colour pairs (two words a cell), each blank where no picture reached.
struct CanvasRoom {
    uint8_t* Cells;     // 2 x CellCount bytes
    uint32_t* Colours;  // 2 x CellCount words
    uint32_t CellCount;
};

// Room for at least cells cells, blank; false when the machine has none to give,
// and the picture goes on the VGA's canvas.
bool ReserveCanvasRoom(uint32_t cells, CanvasRoom& room);

// Makes count bytes of the room blank again, from bytes on.
void BlankCanvasRoom(uint8_t* bytes, uint32_t count);
