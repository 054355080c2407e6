// The simulated PC as a whole: its reset, the system's state zeroed between runs,
// and the canvas read back from video memory.

#include "platform/sim/sim.h"

#include <stddef.h>

#include "platform/canvas.h"
#include "platform/common/vga_canvas.h"
#include "platform/display.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/machine.h"
#include "platform/program.h"

// Every global of the system lives in the section "drift_state": the build moves
// the zero-initialised data of the core and of platform/common/ there.
extern "C" char __start_drift_state[] __attribute__((weak));
extern "C" char __stop_drift_state[] __attribute__((weak));

// Not instrumented: the section also holds the address sanitizer's red zones
// between globals, which may be written but not checked. Volatile, so that the
// compiler makes no call to memset of the loops, which the sanitizer would check:
// bytes up to a 32-byte boundary, then 32 bytes a store, then the last few.
typedef char ThirtyTwoBytes __attribute__((vector_size(32)));

__attribute__((no_sanitize("address", "undefined"))) void SimZeroSystemState() {
    volatile char* at = __start_drift_state;
    volatile char* end = __stop_drift_state;
    for (; at < end && reinterpret_cast<uintptr_t>(at) % sizeof(ThirtyTwoBytes) != 0; at++) *at = 0;
    for (; end - at >= static_cast<ptrdiff_t>(sizeof(ThirtyTwoBytes)); at += sizeof(ThirtyTwoBytes)) {
        *reinterpret_cast<volatile ThirtyTwoBytes*>(at) = ThirtyTwoBytes{};
    }
    for (; at < end; at++) *at = 0;
}

// Read a byte at a time, past the sanitizer's checks, for the same red zones.
__attribute__((no_sanitize("address"))) static std::string SystemStateBytes() {
    std::string bytes;
    for (const volatile char* p = __start_drift_state; p < __stop_drift_state; p++) bytes += *p;
    return bytes;
}

static std::string CanvasStateText() {
    CanvasState c = CurrentCanvasState();
    return "shape " + std::to_string(Canvas.Columns) + " " + std::to_string(Canvas.RowLimit) + " " +
           std::to_string(Canvas.PositionMask) + " " + std::to_string(Canvas.OffsetMask) + " " +
           std::to_string(Canvas.ShownBytes) + " " + std::to_string(Canvas.ByteLimit) + " " +
           std::to_string(Canvas.ViewColumns) + " " + std::to_string(Canvas.ViewRows) + " " +
           std::to_string(Canvas.DotsPerColumn) + " " + std::to_string(Canvas.StartHighRegister) + " " +
           std::to_string(Canvas.Colours) + (CanvasCells == Pc.VideoMemory ? ", on video memory" : ", elsewhere") +
           (CanvasColourCells ? ", colours" : "") + ", reach " + std::to_string(CanvasReach) + " " +
           std::to_string(CanvasColourReach) + ", chosen " + std::to_string(c.Chosen) + ", view " +
           std::to_string(c.View) + (c.Shown ? ", shown" : "") + ", budget " + std::to_string(c.Budget) +
           ", last reach " + std::to_string(c.CellReach) + " " + std::to_string(c.ColourReach) +
           (c.FullCanvasBlank ? ", blank" : ", NOT BLANK");
}

SimMachineState SimCurrentState() {
    return SimMachineState{std::string(reinterpret_cast<const char*>(&Pc), sizeof Pc), SystemStateBytes(),
                           CanvasStateText(), ScriptedClockState(), SimDiskState()};
}

static std::string FirstDifference(const char* part, const std::string& before, const std::string& after, bool bytes) {
    if (before == after) return "";
    if (!bytes) return std::string(part) + ": \"" + before + "\" against \"" + after + "\"";
    size_t at = 0;
    while (at < before.size() && at < after.size() && before[at] == after[at]) at++;
    return std::string(part) + ": byte " + std::to_string(at) + " of " + std::to_string(before.size());
}

std::string SimStateDifference(const SimMachineState& before, const SimMachineState& after) {
    std::string difference = FirstDifference("the emulated PC", before.Pc, after.Pc, true);
    if (difference.empty()) difference = FirstDifference("the system's globals", before.System, after.System, true);
    if (difference.empty()) difference = FirstDifference("the canvas", before.Canvas, after.Canvas, false);
    if (difference.empty()) difference = FirstDifference("the clock", before.Clock, after.Clock, false);
    if (difference.empty()) difference = FirstDifference("the disk", before.Disk, after.Disk, false);
    return difference;
}

void SimReset(bool fullVideoMemory) {
    ResetEmulatedPc(fullVideoMemory);
    SimZeroSystemState();
    ResetScriptedClock();
    ResetSimDisks();
}

bool SimResetToMarkedDisks(bool fullVideoMemory) {
    ResetEmulatedPc(fullVideoMemory);
    SimZeroSystemState();
    ResetScriptedClock();
    return SimRewindDisks();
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
