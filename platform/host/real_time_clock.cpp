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
#include <mutex>
#include <new>
#include <thread>

#include "platform/display.h"
#include "platform/emulated/pc.h"
#include "platform/host/real_time_clock.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/speaker.h"

using Clock = std::chrono::steady_clock;

// Keys handed over and not yet in the BIOS buffer, as a keyboard controller holds
// them: room for far more than anyone types ahead, and a flood past it loses its
// newest keys, as a PC's full buffer does.
const unsigned HostKeyRoom = 64;

struct HostState {
    Clock::time_point Start = Clock::now();
    std::mutex Lock;
    std::condition_variable KeyArrived;
    uint16_t Keys[HostKeyRoom] = {};
    unsigned KeyHead = 0, KeyCount = 0;
    // Esc or Ctrl-Break has come: the keys still waiting in the BIOS buffer go.
    bool DropBuffered = false;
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
};

// Made once and never destroyed: the system's thread may still wait on its
// condition variables while the process ends (exit from a library's error
// handler, a signal's end), and destroying a condition variable with a waiter
// never returns.
alignas(HostState) static unsigned char HostStorage[sizeof(HostState)];
static HostState& Host = *new (HostStorage) HostState;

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

static void QueueKey(uint16_t biosKey) {
    if (Host.KeyCount == HostKeyRoom) return;
    Host.Keys[(Host.KeyHead + Host.KeyCount) % HostKeyRoom] = biosKey;
    Host.KeyCount++;
}

// Esc takes effect at once however many keys wait before it: those keys go, in
// the queue here and in the BIOS buffer, and Esc is the next key read.
void HostKey(uint16_t biosKey) {
    std::lock_guard<std::mutex> guard(Host.Lock);
    if ((biosKey & 0xFF) == KeyEsc) {
        Host.KeyCount = 0;
        Host.DropBuffered = true;
    }
    QueueKey(biosKey);
    Host.KeyArrived.notify_all();
}

// As on the PC, Ctrl-Break also puts 0000h into the key buffer; the keys waiting
// before it go, as before Esc.
void HostBreak() {
    std::lock_guard<std::mutex> guard(Host.Lock);
    Host.Break = true;
    Host.KeyCount = 0;
    Host.DropBuffered = true;
    QueueKey(0);
    Host.KeyArrived.notify_all();
}

bool BreakRequested() {
    std::lock_guard<std::mutex> guard(Host.Lock);
    return Host.Break;
}

// Keys that have arrived go into the BIOS buffer while it has room. On the
// system's thread, which alone touches the BIOS buffer.
void PollKeys() {
    std::lock_guard<std::mutex> guard(Host.Lock);
    if (Host.DropBuffered) {
        Host.DropBuffered = false;
        Pc.KeyHead = Pc.KeyTail;
    }
    while (Host.KeyCount > 0 && PushKey(Host.Keys[Host.KeyHead])) {
        Host.KeyHead = (Host.KeyHead + 1) % HostKeyRoom;
        Host.KeyCount--;
    }
}

void WaitForKey() {
    {
        std::unique_lock<std::mutex> guard(Host.Lock);
        Host.KeyArrived.wait(guard, [] { return Host.KeyCount > 0; });
    }
    PollKeys();
}

uint32_t ClockMs() {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Host.Start).count());
}

void WaitForKeyUntil(uint32_t ms) {
    PollKeys();
    if (Pc.KeyHead != Pc.KeyTail) return;
    {
        std::unique_lock<std::mutex> guard(Host.Lock);
        Host.KeyArrived.wait_until(guard, Host.Start + std::chrono::milliseconds(ms), [] { return Host.KeyCount > 0; });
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
