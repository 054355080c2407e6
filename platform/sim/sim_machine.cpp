// The simulated PC as a whole: its reset, the system's state zeroed between runs,
// and the canvas read back from video memory.

#include "platform/sim/sim.h"

#include <stddef.h>

#include "platform/canvas.h"
#include "platform/common/vga_canvas.h"
#include "platform/display.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/emulated/dos_memory.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/sim/system_state.h"

static std::string CanvasStateText() {
    CanvasState c = CurrentCanvasState();
    return "shape " + std::to_string(Canvas.Columns) + " " + std::to_string(Canvas.RowLimit) + " " +
           std::to_string(Canvas.PositionMask) + " " + std::to_string(Canvas.OffsetMask) + " " +
           std::to_string(Canvas.ShownBytes) + " " + std::to_string(Canvas.ByteLimit) + " " +
           std::to_string(Canvas.ViewColumns) + " " + std::to_string(Canvas.ViewRows) + " " +
           std::to_string(Canvas.DotsPerColumn) + " " + std::to_string(Canvas.StartHighRegister) + " " +
           std::to_string(Canvas.Colours) + (CanvasCells == Pc.VideoMemory ? ", on video memory" : ", elsewhere") +
           (CanvasColourCells ? ", colours" : "") + ", reach " + std::to_string(CanvasReach) + " " +
           std::to_string(CanvasColourReach) + ", chosen " + std::to_string(static_cast<int>(c.Chosen)) + ", view " +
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
    ZeroSystemState();
    ResetScriptedClock();
    ResetSimDisks();
}

bool SimResetToMarkedDisks(bool fullVideoMemory) {
    ResetEmulatedPc(fullVideoMemory);
    ZeroSystemState();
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
    ChooseCanvas(CanvasKind::Full);
    SetFullCanvasView(viewColumns, viewRows, VgaCellDots);
    SetFullCanvasBudget(budgetBytes);
}

void SimUsePcCanvas(uint32_t freeParagraphs) {
    ChooseCanvas(CanvasKind::PcWhole);
    SetFreeParagraphs(freeParagraphs);
}

static bool CanvasCellAt(int column, int row, uint32_t& offset) {
    if (column < 1 || column > Canvas.Columns || row < 1) return false;
    offset = (static_cast<uint32_t>(row - 1) * Canvas.Columns + static_cast<uint32_t>(column - 1)) * 2;
    return offset < Canvas.ShownBytes;
}

uint8_t SimCanvasChar(int column, int row) {
    uint32_t offset;
    if (!CanvasCellAt(column, row, offset)) return 0;
    return offset < CanvasDirectBytes ? CanvasCells[offset] : static_cast<uint8_t>(PcCanvasCellAt(offset));
}

uint8_t SimCanvasAttr(int column, int row) {
    uint32_t offset;
    if (!CanvasCellAt(column, row, offset)) return 0;
    return offset < CanvasDirectBytes ? CanvasCells[offset + 1] : static_cast<uint8_t>(PcCanvasCellAt(offset) >> 8);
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
