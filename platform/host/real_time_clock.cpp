// The real-time clock and keyboard of the Linux program: the frame clock, the
// vertical retrace that follows the frames the display shows, keys handed over
// from the display, the speaker's tone, pauses, and the end of the system's
// thread. It supplies the emulated PC's hooks (pc.h), BreakRequested, PauseMs,
// ClockMs, WaitForKeyUntil and EndProgram.

#include <pthread.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/display.h"
#include "platform/emulated/pc.h"
#include "platform/host/real_time_clock.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/speaker.h"

using Clock = std::chrono::steady_clock;

static struct {
    Clock::time_point Start = Clock::now();
    std::mutex Lock;
    std::condition_variable KeyArrived;
    std::deque<uint16_t> Keys;
    bool Break = false;
    bool ProgramEnded = false;
    int ExitCode = 0;
    // The retrace: frames shown by the display, the frame whose retrace the system
    // saw last, and whether its poll found the retrace still on.
    std::condition_variable FrameShown;
    uint64_t FramesShown = 0;
    uint64_t RetraceFrame = 0;
    bool InRetrace = false;
    // The display start and row scan latched at the end of the last retrace.
    HostOrigin Latched = {0, 0, 0};
    Clock::time_point LatchTime;
    std::atomic<uint32_t> ToneHz{0};
} Host;

// ---- the clock ----

static HostOrigin OriginAsItStands() { return HostOrigin{DisplayStartCell(), PresetRowScan(), HorizontalPanning()}; }

static const std::chrono::nanoseconds FrameLength(1000000000LL / HostFramesPerSecond);

uint64_t HostFrameNow() { return static_cast<uint64_t>((Clock::now() - Host.Start) / FrameLength); }

void HostSleepUntilFrame(uint64_t frame) { std::this_thread::sleep_until(Host.Start + FrameLength * frame); }

bool HostBlinkVisible() { return (HostFrameNow() / 16) % 2 == 0; }

// ---- the retrace ----

// The retrace begins once the display has shown a frame. A poll outside it sleeps
// until the next one begins; the poll after it finds the retrace over, and the
// display start and row scan are latched for the next frame then. So a frame loop
// that waits for the retrace makes one pass per frame shown, the frame shows what
// that pass set, and the processor sleeps meanwhile.
uint8_t ReadInputStatus() {
    std::unique_lock<std::mutex> guard(Host.Lock);
    if (Host.InRetrace) {
        Host.InRetrace = false;
        Host.Latched = OriginAsItStands();
        Host.LatchTime = Clock::now();
        return 0;
    }
    uint64_t next = std::max(Host.FramesShown, Host.RetraceFrame) + 1;
    Host.FrameShown.wait(guard, [next] { return Host.FramesShown >= next; });
    Host.RetraceFrame = Host.FramesShown;
    Host.InRetrace = true;
    return VerticalRetraceBit;
}

void HostFrameShown() {
    std::lock_guard<std::mutex> guard(Host.Lock);
    Host.FramesShown++;
    Host.FrameShown.notify_all();
}

// A frame loop polls the retrace every frame; when none has for half a second the
// registers are not being moved frame by frame and count as they stand.
static const std::chrono::milliseconds FrameLoopGone(500);

HostOrigin HostDisplayOrigin() {
    std::lock_guard<std::mutex> guard(Host.Lock);
    return Clock::now() - Host.LatchTime > FrameLoopGone ? OriginAsItStands() : Host.Latched;
}

// Setting a mode puts the display start and row scan back to 0 at once.
void VideoModeSet(uint8_t) {
    std::lock_guard<std::mutex> guard(Host.Lock);
    Host.Latched = OriginAsItStands();
    Host.LatchTime = Clock::now();
}

void PauseMs(uint16_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// ---- the speaker ----

// Timer channel 2 drives the speaker while port 61h has both its gate (bit 0) and
// its speaker data bit (bit 1) set; a divisor of 0 counts as 65536.
void PortWritten(uint16_t port, uint8_t) {
    if (port != SpeakerGatePort && port != TimerChannel2Port) return;
    uint32_t divisor = Pc.TimerDivisor == 0 ? 65536 : Pc.TimerDivisor;
    bool sounding = (Pc.SpeakerGate & SpeakerGateBits) == SpeakerGateBits;
    Host.ToneHz = sounding ? (TimerClockHz + divisor / 2) / divisor : 0;
}

uint32_t HostToneHz() { return Host.ToneHz; }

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

uint32_t ClockMs() {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Host.Start).count());
}

void WaitForKeyUntil(uint32_t ms) {
    PollKeys();
    if (Pc.KeyHead != Pc.KeyTail) return;
    {
        std::unique_lock<std::mutex> guard(Host.Lock);
        Host.KeyArrived.wait_until(guard, Host.Start + std::chrono::milliseconds(ms),
                                   [] { return !Host.Keys.empty(); });
    }
    PollKeys();
}

// ---- the end ----

void EndProgram(uint8_t exitCode) {
    {
        std::lock_guard<std::mutex> guard(Host.Lock);
        Host.ProgramEnded = true;
        Host.ExitCode = exitCode;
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
