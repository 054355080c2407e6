#include "bench_machine.h"

#include <stdlib.h>

#include <map>

#include "platform/display.h"
#include "platform/emulated/pc.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/speaker.h"

static uint32_t Frame;
static bool InRetrace;
static std::multimap<uint32_t, uint16_t> Keys;

void ScheduleBenchKey(uint32_t frame, uint16_t key) { Keys.emplace(frame, key); }

void ClearBenchKeys() {
    Keys.clear();
    Frame = 0;
}

uint32_t BenchFrames() { return Frame; }

// Every poll of 3DAh outside the retrace begins the next frame.
uint8_t ReadInputStatus() {
    if (InRetrace) {
        InRetrace = false;
        return 0;
    }
    Frame++;
    InRetrace = true;
    return VerticalRetraceBit;
}

void PollKeys() {
    while (!Keys.empty() && Keys.begin()->first <= Frame) {
        if (!PushKey(Keys.begin()->second)) break;
        Keys.erase(Keys.begin());
    }
}

// A run that waits for a key it never scheduled is a broken benchmark.
void WaitForKey() {
    if (Keys.empty()) abort();
    Frame = Keys.begin()->first;
    PollKeys();
}

void VideoModeSet(uint8_t) {}
void PortWritten(uint16_t, uint8_t) {}
void PauseMs(uint16_t) {}
bool BreakRequested() { return false; }
[[noreturn]] void EndProgram(uint8_t) { abort(); }
