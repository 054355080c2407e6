// The simulated PC's clock, keyboard, records and runs.

#include <setjmp.h>

#include <deque>

#include "../canvas.h"
#include "../display.h"
#include "../emulated/canvas_memory.h"
#include "../machine.h"
#include "../program.h"
#include "../speaker.h"
#include "sim.h"
#include "sim_internal.h"

struct ScriptedKey {
    uint32_t Frame;
    int Key;  // a key word (scan code high, character low), or SimCtrlBreak
};

static struct {
    uint32_t Frame;
    bool InRetrace;
    std::deque<ScriptedKey> Script;
    uint32_t LastScriptFrame;
    bool BreakSeen;
    std::function<void()> KeyWaitObserver;
    std::function<void()> FrameObserver;
    std::vector<SimPortWrite> PortWrites;
    std::vector<SimCrtcWrite> CrtcWrites;
    std::vector<uint16_t> Pauses;
    std::vector<uint8_t> ModesSet;
    // The run in progress.
    bool Running;
    jmp_buf RunEnd;
    SimRun Result;
    uint32_t IdleFrames;
} Sim;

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
    Sim.Frame = 0;
    Sim.InRetrace = false;
    Sim.Script.clear();
    Sim.LastScriptFrame = 0;
    Sim.BreakSeen = false;
    Sim.KeyWaitObserver = nullptr;
    Sim.FrameObserver = nullptr;
    Sim.PortWrites.clear();
    Sim.CrtcWrites.clear();
    Sim.Pauses.clear();
    Sim.ModesSet.clear();
    ResetSimDisks();
}

uint32_t SimFrame() { return Sim.Frame; }

// ---- ending a run ----

static void EndRun(SimOutcome end, int exitCode) {
    Sim.Result = SimRun{end, exitCode, Sim.Frame};
    if (Sim.Running) longjmp(Sim.RunEnd, 1);
    // Outside a run there is nothing to return to: a test called a part that ended.
    __builtin_trap();
}

void EndProgram(uint8_t exitCode) {
    EndRun(SimExited, exitCode);
    __builtin_unreachable();
}

SimRun SimCall(const std::function<void()>& part, uint32_t idleFrames) {
    Sim.Running = true;
    Sim.IdleFrames = idleFrames;
    Sim.Result = SimRun{SimExited, -1, 0};
    if (setjmp(Sim.RunEnd) == 0) {
        part();
        Sim.Result = SimRun{SimExited, -1, Sim.Frame};  // returned without ending
    }
    Sim.Running = false;
    return Sim.Result;
}

SimRun SimRunProgram(uint32_t idleFrames) {
    return SimCall(
        [] {
            StartPlatformServices();
            ProgramEntry();
        },
        idleFrames);
}

// ---- the keyboard ----

static void Schedule(uint32_t frame, const std::vector<int>& keys) {
    for (size_t i = 0; i < keys.size(); i++) {
        int key = keys[i];
        if (key == 0 && i + 1 < keys.size()) key = keys[++i] << 8;
        Sim.Script.push_back(ScriptedKey{frame, key});
    }
    if (frame > Sim.LastScriptFrame) Sim.LastScriptFrame = frame;
}

void SimKeys(uint32_t frame, const std::vector<int>& keys) { Schedule(frame, keys); }

void SimKeysLater(uint32_t frames, const std::vector<int>& keys) { Schedule(Sim.LastScriptFrame + frames, keys); }

void SimOnKeyWait(std::function<void()> observer) { Sim.KeyWaitObserver = std::move(observer); }

void SimOnFrame(std::function<void()> observer) { Sim.FrameObserver = std::move(observer); }

bool BreakRequested() { return Sim.BreakSeen; }

// Keys whose frame has come go into the BIOS buffer while it has room; Ctrl-Break
// raises the break and, as the BIOS does, puts 0000h into the buffer.
void PollKeys() {
    while (!Sim.Script.empty() && Sim.Script.front().Frame <= Sim.Frame) {
        int key = Sim.Script.front().Key;
        if (key == SimCtrlBreak) {
            Sim.BreakSeen = true;
            key = 0;
        }
        if (!PushKey(static_cast<uint16_t>(key))) break;
        Sim.Script.pop_front();
    }
}

// Waiting for a key lets time pass up to the next scripted key.
void WaitForKey() {
    if (Sim.KeyWaitObserver) Sim.KeyWaitObserver();
    if (Sim.Script.empty()) EndRun(SimKeysExhausted, -1);
    if (Sim.Script.front().Frame > Sim.Frame) Sim.Frame = Sim.Script.front().Frame;
    PollKeys();
}

// ---- the clock: frames begin at the vertical retrace ----

// Each poll that finds the display outside the retrace sees the next frame's
// retrace begin; the poll after it sees the retrace end.
uint8_t ReadInputStatus() {
    if (Sim.InRetrace) {
        Sim.InRetrace = false;
        return 0;
    }
    Sim.Frame++;
    Sim.InRetrace = true;
    // Only a run has a script to wait for; outside one a poll is only a poll.
    if (Sim.Running && Sim.Script.empty() && Sim.Frame > Sim.LastScriptFrame + Sim.IdleFrames) EndRun(SimIdle, -1);
    if (Sim.FrameObserver) Sim.FrameObserver();
    return VerticalRetraceBit;
}

void PortWritten(uint16_t port, uint8_t value) {
    Sim.PortWrites.push_back(SimPortWrite{Sim.Frame, Sim.InRetrace, port, value});
    if (port == CrtcIndexPort + 1) {
        Sim.CrtcWrites.push_back(SimCrtcWrite{Sim.Frame, Sim.InRetrace, Pc.CrtcIndex, value});
    }
}

void PauseMs(uint16_t ms) { Sim.Pauses.push_back(ms); }

void VideoModeSet(uint8_t mode) { Sim.ModesSet.push_back(mode); }

// ---- looking at the results ----

uint8_t SimChar(int column, int row) { return Pc.VideoMemory[CellOffsetOf(column, row)]; }

uint8_t SimAttr(int column, int row) { return Pc.VideoMemory[(CellOffsetOf(column, row) + 1) & 0xFFFF]; }

std::string SimRowText(int row, int first, int last) {
    std::string text;
    for (int c = first; c <= last; c++) text += static_cast<char>(SimChar(c, row));
    return text;
}

uint16_t CellOffsetOf(int column, int row) { return static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2); }

// ---- the canvas ----

void SimUseFullCanvas(uint16_t viewColumns, uint16_t viewRows, uint32_t budgetBytes) {
    ChooseCanvas(FullCanvas);
    SetFullCanvasView(viewColumns, viewRows, 9);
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

const std::vector<SimPortWrite>& SimPortWrites() { return Sim.PortWrites; }
const std::vector<SimCrtcWrite>& SimCrtcWrites() { return Sim.CrtcWrites; }
const std::vector<uint16_t>& SimPauses() { return Sim.Pauses; }
const std::vector<uint8_t>& SimModesSet() { return Sim.ModesSet; }
