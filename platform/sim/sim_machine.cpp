// The simulated PC as a whole: its reset, the system's state zeroed between runs,
// and the canvas read back from video memory.

#include "sim.h"

#include "../display.h"
#include "../machine.h"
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
