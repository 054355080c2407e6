// The scripted clock and keyboard: the part of a machine that gives the tests, the
// fuzz targets and the benchmarks their time, their keys and their runs. Frames are
// counted by the vertical retrace the program polls, never by real time, and the
// clock's milliseconds follow them (70 frames a second), moving on past them only
// in pauses and in waits for a key that end at a time (the bell's); the
// keyboard is fed from a script of key bytes per frame; every port write, pause
// and video mode set is recorded. It supplies the emulated PC's hooks (pc.h),
// BreakRequested, PauseMs, ClockMs, WaitForKeyUntil and EndProgram, over whichever
// DOS disk the machine has.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

// Frame 0, no keys, no observers, no records; records kept.
void ResetScriptedClock();

// All the clock keeps between runs, as text: for a check that a reset puts it back.
std::string ScriptedClockState();

// ---- the keyboard ----

// In a key script: a Ctrl-Break.
const int SimCtrlBreak = 0x100;

// Keys typed at the start of the given frame: bytes, a 0 followed by a scan code
// making one extended key, or SimCtrlBreak. Frame 0 is before the program starts.
void SimKeys(uint32_t frame, const std::vector<int>& keys);
// Keys typed a number of frames after the last ones scheduled.
void SimKeysLater(uint32_t frames, const std::vector<int>& keys);

// Extended keys as the script takes them. Inline, so that tables of keys in the
// tests, initialised after this header, see them initialised.
inline const std::vector<int> SimUp = {0, 72}, SimDown = {0, 80}, SimPgUp = {0, 73}, SimPgDn = {0, 81},
                              SimHome = {0, 71}, SimEnd = {0, 79};
const int SimEnter = 13;
const int SimEsc = 27;
const int SimSpace = 32;

// The keys a name stands for: up, down, pgup, pgdn, home, end, enter, esc, space
// (in any case), c-c for Ctrl-Break, or a single character for its byte. False for
// any other name.
bool SimNamedKey(const std::string& name, std::vector<int>& keys);

// Called whenever the program waits for a key with none in the buffer, before the
// next scripted key arrives: the moment to look at the screen.
void SimOnKeyWait(std::function<void()> observer);

// Called at the start of every frame, when a poll of 3DAh finds the retrace begin:
// the moment to look at the viewer's state between two passes of its frame loop.
void SimOnFrame(std::function<void()> observer);

// ---- running ----

enum SimOutcome {
    SimExited,         // the program ended through EndProgram
    SimKeysExhausted,  // it waited for a key after the script had run out
    SimIdle,           // it ran idleFrames frames past the script's last key
};

struct SimRun {
    SimOutcome End;
    int ExitCode;  // with SimExited: the exit code, or -1 when the part returned
    uint32_t Frames;
};

// Runs part of the system (a view, a browser pass) so that an exit or a wait
// without keys ends the call instead of the test.
SimRun SimCall(const std::function<void()>& part, uint32_t idleFrames = 5000);

// ---- what the program did ----

uint32_t SimFrame();
const uint32_t SimFramesPerSecond = 70;
// The clock: milliseconds since the start.
uint32_t SimMs();

// Whether port writes, CRT controller writes, pauses and modes set are recorded;
// a benchmark that measures the system alone turns them off.
void SimKeepRecords(bool keep);

struct SimPortWrite {
    uint32_t Frame;  // frames begin when a poll of 3DAh finds the retrace
    uint32_t Ms;     // the clock
    bool InRetrace;
    uint16_t Port;
    uint8_t Value;
};
const std::vector<SimPortWrite>& SimPortWrites();

struct SimCrtcWrite {
    uint32_t Frame;
    bool InRetrace;
    uint8_t Index;
    uint8_t Value;
};
const std::vector<SimCrtcWrite>& SimCrtcWrites();

// Pauses in milliseconds, in order.
const std::vector<uint16_t>& SimPauses();
// Video modes set, in order.
const std::vector<uint8_t>& SimModesSet();
