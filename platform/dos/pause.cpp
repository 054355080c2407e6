// Millisecond waits: a busy loop whose speed is measured at start against the BIOS
// timer tick (18.2 a second, 54.9 ms each); the clock, counted in those ticks and
// timer channel 0's counts within them.

#include "platform/speaker.h"

#include "platform/display.h"
#include "platform/machine.h"

#include "platform/dos/real_mode.h"

static uint32_t LoopsPerMillisecond;

// The measuring passes and the waiting passes are the same code, reading and
// comparing the tick count each time, so that both run at the same speed. With
// watch set the loop stops once the tick count is no longer start.
__attribute__((noinline)) static uint32_t Spin(uint32_t passes, uint16_t start, bool watch) {
    uint32_t done = 0;
    while (done < passes) {
        uint16_t tick = LoadFarWord(BiosDataSegment, BiosTickCountOffset);
        if ((tick != start) & watch) break;
        done++;
    }
    return done;
}

void CalibratePause() {
    uint16_t tick = LoadFarWord(BiosDataSegment, BiosTickCountOffset);
    Spin(0xFFFFFFFF, tick, true);  // to the start of a fresh tick
    tick = LoadFarWord(BiosDataSegment, BiosTickCountOffset);
    uint32_t perTick = Spin(0xFFFFFFFF, tick, true);
    LoopsPerMillisecond = perTick / 55 + 1;
    StartTimerClock();
}

// Each millisecond's passes start from the tick count of the moment, so that they
// take the measuring passes' path through the loop.
void PauseMs(uint16_t ms) {
    for (uint16_t i = 0; i < ms; i++) {
        Spin(LoopsPerMillisecond, LoadFarWord(BiosDataSegment, BiosTickCountOffset), false);
    }
}

// 65536 periods of the timer's 1,193,182 Hz: 54.9254 ms, as 2197 / 40.
const uint32_t TickMsTimes40 = 2197;

// ---- the clock: the BIOS tick count and timer channel 0's count within the tick ----

// In mode 3, as the BIOS sets it, the count falls by two, twice a tick; mode 2 at
// the same divisor (0: 65,536) gives the same ticks with a count that falls once,
// evenly, from 65,536 to 1.
void StartTimerClock() {
    WritePortByte(TimerModePort, TimerChannel0RateGenerator);
    WritePortByte(TimerChannel0Port, 0);
    WritePortByte(TimerChannel0Port, 0);
}

void StopTimerClock() {
    WritePortByte(TimerModePort, TimerChannel0SquareWave);
    WritePortByte(TimerChannel0Port, 0);
    WritePortByte(TimerChannel0Port, 0);
}

// With interrupts off, the count latched, the tick count and the interrupt
// controller's requests read together: a tick whose interrupt still waits is
// counted once the count has started over.
void ReadTimer(uint32_t& ticks, uint16_t& into) {
    uint32_t flags;
    asm volatile("pushfl\n\tpopl %0\n\tcli" : "=r"(flags) : : "memory");
    WritePortByte(TimerModePort, TimerChannel0Latch);
    uint8_t low = ReadPortByte(TimerChannel0Port);
    uint8_t high = ReadPortByte(TimerChannel0Port);
    // One 32-bit load of the tick count.
    asm volatile("movw %w1, %%fs\n\tmovl %%fs:(%k2), %0"
                 : "=r"(ticks)
                 : "r"(BiosDataSegment), "r"(static_cast<uint32_t>(BiosTickCountOffset))
                 : "memory");
    WritePortByte(PicCommandPort, PicReadRequests);
    uint8_t requests = ReadPortByte(PicCommandPort);
    asm volatile("pushl %0\n\tpopfl" : : "r"(flags) : "memory", "cc");
    into = static_cast<uint16_t>(0x10000 - ((high << 8) | low));
    if ((requests & PicTimerRequest) && into < 0x8000) ticks++;
}

// The tick count x 2197 stays within 32 bits for a whole day of ticks.
uint32_t ClockMs() {
    uint32_t ticks;
    uint16_t into;
    ReadTimer(ticks, into);
    return (ticks * TickMsTimes40 + static_cast<uint32_t>(into) * TickMsTimes40 / 0x10000) / 40;
}

void WaitForKeyUntil(uint32_t ms) {
    while (!BiosKeyAvailable() && static_cast<int32_t>(ClockMs() - ms) < 0) {
    }
}
