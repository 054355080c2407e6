// Millisecond waits: a busy loop whose speed is measured at start against the BIOS
// timer tick (18.2 a second, 54.9 ms each); the clock, counted in those ticks.

#include "platform/speaker.h"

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

uint32_t ClockMs() {
    // One 32-bit load, which the tick's interrupt cannot split.
    uint32_t ticks;
    asm volatile("movw %w1, %%fs\n\tmovl %%fs:(%k2), %0"
                 : "=r"(ticks)
                 : "r"(BiosDataSegment), "r"(static_cast<uint32_t>(BiosTickCountOffset))
                 : "memory");
    return ticks * TickMsTimes40 / 40;
}

void WaitForKeyUntil(uint32_t ms) {
    while (!BiosKeyAvailable() && static_cast<int32_t>(ClockMs() - ms) < 0) {
    }
}
