// The scripted clock and keyboard: frames by the retrace, keys from the script,
// records, and runs that end in the test instead of the process.

#include "platform/sim/scripted_clock.h"

#include <ctype.h>
#include <setjmp.h>

#include <deque>

#include "platform/display.h"
#include "platform/emulated/pc.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/speaker.h"

struct ScriptedKey {
    uint32_t Frame;
    int Key;  // a key word (scan code high, character low), or SimCtrlBreak
};

static struct {
    uint32_t Frame;
    uint32_t Ms;  // the clock: at least the start of the frame, later after a pause or a timed wait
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
    bool DropRecords;  // set by SimKeepRecords(false)
    // The run in progress.
    bool Running;
    jmp_buf RunEnd;
    SimRun Result;
    uint32_t IdleFrames;
} Sim;

void ResetScriptedClock() {
    Sim.Frame = 0;
    Sim.Ms = 0;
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
    Sim.DropRecords = false;
}

std::string ScriptedClockState() {
    return "frame " + std::to_string(Sim.Frame) + " at " + std::to_string(Sim.Ms) + " ms" +
           (Sim.InRetrace ? " in retrace" : "") + ", " + std::to_string(Sim.Script.size()) + " keys to frame " +
           std::to_string(Sim.LastScriptFrame) + (Sim.BreakSeen ? ", a break" : "") +
           (Sim.KeyWaitObserver ? ", a key wait observer" : "") + (Sim.FrameObserver ? ", a frame observer" : "") +
           ", records of " + std::to_string(Sim.PortWrites.size()) + " ports, " +
           std::to_string(Sim.CrtcWrites.size()) + " CRTC registers, " + std::to_string(Sim.Pauses.size()) +
           " pauses, " + std::to_string(Sim.ModesSet.size()) + " modes" + (Sim.DropRecords ? ", dropped" : "") +
           (Sim.Running ? ", running" : "");
}

uint32_t SimFrame() { return Sim.Frame; }

uint32_t SimMs() { return Sim.Ms; }

// Frame f begins f / 70 s after the start.
static uint32_t FrameStartMs(uint32_t frame) {
    return static_cast<uint32_t>(static_cast<uint64_t>(frame) * 1000 / SimFramesPerSecond);
}

// The clock never goes back: a frame begun after a pause or a timed wait begins
// when they end, if that is later.
static void BeginFrame(uint32_t frame) {
    Sim.Frame = frame;
    if (FrameStartMs(frame) > Sim.Ms) Sim.Ms = FrameStartMs(frame);
}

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

bool SimNamedKey(const std::string& name, std::vector<int>& keys) {
    static const struct {
        const char* Name;
        std::vector<int> Keys;
    } Named[] = {
        {"up", SimUp},   {"down", SimDown},     {"pgup", SimPgUp}, {"pgdn", SimPgDn},     {"home", SimHome},
        {"end", SimEnd}, {"enter", {SimEnter}}, {"esc", {SimEsc}}, {"space", {SimSpace}}, {"c-c", {SimCtrlBreak}},
    };
    std::string lower;
    for (char c : name) lower += static_cast<char>(tolower(static_cast<unsigned char>(c)));
    for (const auto& key : Named) {
        if (lower == key.Name) {
            keys = key.Keys;
            return true;
        }
    }
    if (name.size() != 1) return false;
    keys = {static_cast<unsigned char>(name[0])};
    return true;
}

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
    if (Sim.Script.front().Frame > Sim.Frame) BeginFrame(Sim.Script.front().Frame);
    PollKeys();
}

uint32_t ClockMs() { return Sim.Ms; }

// Time passes up to ms, or up to the frame of the next scripted key where that
// begins first.
void WaitForKeyUntil(uint32_t ms) {
    PollKeys();
    if (Pc.KeyHead != Pc.KeyTail) return;
    if (!Sim.Script.empty() && FrameStartMs(Sim.Script.front().Frame) <= ms) {
        if (Sim.Script.front().Frame > Sim.Frame) BeginFrame(Sim.Script.front().Frame);
        PollKeys();
        return;
    }
    if (static_cast<int32_t>(ms - Sim.Ms) > 0) Sim.Ms = ms;
}

// ---- the clock: frames begin at the vertical retrace ----

// Each poll that finds the display outside the retrace sees the next frame's
// retrace begin; the poll after it sees the retrace end.
uint8_t ReadInputStatus() {
    if (Sim.InRetrace) {
        Sim.InRetrace = false;
        return 0;
    }
    BeginFrame(Sim.Frame + 1);
    Sim.InRetrace = true;
    // Only a run has a script to wait for; outside one a poll is only a poll.
    if (Sim.Running && Sim.Script.empty() && Sim.Frame > Sim.LastScriptFrame + Sim.IdleFrames) EndRun(SimIdle, -1);
    if (Sim.FrameObserver) Sim.FrameObserver();
    return VerticalRetraceBit;
}

void PortWritten(uint16_t port, uint8_t value) {
    if (Sim.DropRecords) return;
    Sim.PortWrites.push_back(SimPortWrite{Sim.Frame, Sim.Ms, Sim.InRetrace, port, value});
    if (port == CrtcDataPort) {
        Sim.CrtcWrites.push_back(SimCrtcWrite{Sim.Frame, Sim.InRetrace, Pc.CrtcIndex, value});
    }
}

void PauseMs(uint16_t ms) {
    Sim.Ms += ms;
    if (!Sim.DropRecords) Sim.Pauses.push_back(ms);
}

void VideoModeSet(uint8_t mode) {
    if (!Sim.DropRecords) Sim.ModesSet.push_back(mode);
}

// ---- what the program did ----

void SimKeepRecords(bool keep) { Sim.DropRecords = !keep; }

const std::vector<SimPortWrite>& SimPortWrites() { return Sim.PortWrites; }
const std::vector<SimCrtcWrite>& SimCrtcWrites() { return Sim.CrtcWrites; }
const std::vector<uint16_t>& SimPauses() { return Sim.Pauses; }
const std::vector<uint8_t>& SimModesSet() { return Sim.ModesSet; }
