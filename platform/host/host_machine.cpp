// The Linux provider's machine: the system's thread, the frame clock that paces
// the vertical retrace, keys handed over from the display, pauses, and the end of
// the program.

#include <pthread.h>
#include <unistd.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "../emulated/pc.h"
#include "../display.h"
#include "../machine.h"
#include "../program.h"
#include "../speaker.h"
#include "host.h"

using Clock = std::chrono::steady_clock;

static struct {
    Clock::time_point Start = Clock::now();
    std::mutex Lock;
    std::condition_variable KeyArrived;
    std::condition_variable Ended;
    std::deque<uint16_t> Keys;
    bool Break = false;
    bool ProgramEnded = false;
    int ExitCode = 0;
    bool InRetrace = false;
    uint64_t RetraceFrame = 0;
} Host;

// ---- the clock ----

static const std::chrono::nanoseconds FrameLength(1000000000LL / HostFramesPerSecond);

uint64_t HostFrameNow() {
    return static_cast<uint64_t>((Clock::now() - Host.Start) / FrameLength);
}

void HostSleepUntilFrame(uint64_t frame) { std::this_thread::sleep_until(Host.Start + FrameLength * frame); }

bool HostBlinkVisible() { return (HostFrameNow() / 16) % 2 == 0; }

// A poll outside the retrace sleeps until the next frame begins and finds the
// retrace; the poll after it finds the retrace over. So a frame loop that waits
// for the retrace runs once per frame and the processor sleeps meanwhile.
uint8_t ReadInputStatus() {
    if (Host.InRetrace) {
        Host.InRetrace = false;
        return 0;
    }
    uint64_t next = HostFrameNow() + 1;
    if (next <= Host.RetraceFrame) next = Host.RetraceFrame + 1;
    HostSleepUntilFrame(next);
    Host.RetraceFrame = next;
    Host.InRetrace = true;
    return VerticalRetraceBit;
}

void PauseMs(uint16_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void PortWritten(uint16_t, uint8_t) {}

void VideoModeSet(uint8_t) {}

// ---- keys ----

void HostKey(uint16_t biosKey) {
    std::lock_guard<std::mutex> guard(Host.Lock);
    Host.Keys.push_back(biosKey);
    Host.KeyArrived.notify_all();
}

// As on the PC, Ctrl-Break also puts 0000h into the key buffer.
void HostBreak() {
    std::lock_guard<std::mutex> guard(Host.Lock);
    Host.Break = true;
    Host.Keys.push_back(0);
    Host.KeyArrived.notify_all();
}

bool BreakRequested() {
    std::lock_guard<std::mutex> guard(Host.Lock);
    return Host.Break;
}

// Keys that have arrived go into the BIOS buffer while it has room.
void PollKeys() {
    std::lock_guard<std::mutex> guard(Host.Lock);
    while (!Host.Keys.empty() && PushKey(Host.Keys.front())) Host.Keys.pop_front();
}

void WaitForKey() {
    {
        std::unique_lock<std::mutex> guard(Host.Lock);
        Host.KeyArrived.wait(guard, [] { return !Host.Keys.empty(); });
    }
    PollKeys();
}

// ---- the end ----

void EndProgram(uint8_t exitCode) {
    {
        std::lock_guard<std::mutex> guard(Host.Lock);
        Host.ProgramEnded = true;
        Host.ExitCode = exitCode;
        Host.Ended.notify_all();
    }
    // The main thread closes the display and ends the process.
    for (;;) pause();
}

bool HostProgramEnded() {
    std::lock_guard<std::mutex> guard(Host.Lock);
    return Host.ProgramEnded;
}

int HostExitCode() {
    std::lock_guard<std::mutex> guard(Host.Lock);
    return Host.ExitCode;
}
