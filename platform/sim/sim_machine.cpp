// The simulated PC as a whole: its reset, the system's state zeroed between runs,
// and the canvas read back from video memory.

#include "sim.h"

#include "../canvas.h"
#include "../display.h"
#include "../emulated/canvas_memory.h"
#include "../machine.h"
#include "../common/vga_canvas.h"
#include "../program.h"

// Every global of the system lives in the section "drift_state": the build moves
// the zero-initialised data of the core and of platform/common/ there.
extern "C" char __start_drift_state[] __attribute__((weak));
extern "C" char __stop_drift_state[] __attribute__((weak));

// Not instrumented: the section also holds the address sanitizer's red zones
// between globals, which may be written but not checked.
__attribute__((no_sanitize("address"))) void SimZeroSystemState() {
    for (volatile char* p = __start_drift_state; p < __stop_drift_state; p++) *p = 0;
}

void SimReset(bool fullVideoMemory) {
    ResetEmulatedPc(fullVideoMemory);
    SimZeroSystemState();
    ResetScriptedClock();
    ResetSimDisks();
}

SimRun SimRunProgram(uint32_t idleFrames) { return SimCall(ProgramEntry, idleFrames); }

static uint16_t CellOffsetOf(int column, int row) {
    return static_cast<uint16_t>((row - 1) * BytesPerRow + (column - 1) * 2);
}

uint8_t SimChar(int column, int row) { return Pc.VideoMemory[CellOffsetOf(column, row)]; }

uint8_t SimAttr(int column, int row) { return Pc.VideoMemory[(CellOffsetOf(column, row) + 1) & 0xFFFF]; }

std::string SimRowText(int row, int first, int last) {
    std::string text;
    for (int c = first; c <= last; c++) text += static_cast<char>(SimChar(c, row));
    return text;
}

// ---- the canvas ----

void SimUseFullCanvas(uint16_t viewColumns, uint16_t viewRows, uint32_t budgetBytes) {
    ChooseCanvas(FullCanvas);
    SetFullCanvasView(viewColumns, viewRows, VgaCellDots);
    SetFullCanvasBudget(budgetBytes);
}

static bool CanvasCellAt(int column, int row, uint32_t& offset) {
    if (column < 1 || column > Canvas.Columns || row < 1) return false;
    offset = (static_cast<uint32_t>(row - 1) * Canvas.Columns + static_cast<uint32_t>(column - 1)) * 2;
    return offset < Canvas.ShownBytes;
}

uint8_t SimCanvasChar(int column, int row) {
    uint32_t offset;
    return CanvasCellAt(column, row, offset) ? CanvasCells[offset] : 0;
}

uint8_t SimCanvasAttr(int column, int row) {
    uint32_t offset;
    return CanvasCellAt(column, row, offset) ? CanvasCells[offset + 1] : 0;
}

uint32_t SimCanvasForeground(int column, int row) {
    uint32_t offset;
    return CanvasCellAt(column, row, offset) && CanvasColourCells ? CanvasColourCells[offset] : 0;
}

uint32_t SimCanvasBackground(int column, int row) {
    uint32_t offset;
    return CanvasCellAt(column, row, offset) && CanvasColourCells ? CanvasColourCells[offset + 1] : 0;
}

std::string SimCanvasRowText(int row, int first, int last) {
    std::string text;
    for (int c = first; c <= last; c++) text += static_cast<char>(SimCanvasChar(c, row));
    return text;
}
