// Millisecond waits: a busy loop whose speed is measured at start against the BIOS
// timer tick (18.2 a second, 54.9 ms each).

#include "../speaker.h"

#include "real_mode.h"

static uint32_t LoopsPerMillisecond;

// One pass reads the tick count, as the measuring passes do, so that both run at
// the same speed. With watch set it stops once the tick count is no longer start.
static uint32_t Spin(uint32_t passes, uint16_t start, bool watch) {
    uint32_t done = 0;
    while (done < passes) {
        uint16_t tick = LoadFarWord(BiosDataSegment, BiosTickCountOffset);
        if (watch && tick != start) break;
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

void PauseMs(uint16_t ms) {
    for (uint16_t i = 0; i < ms; i++) Spin(LoopsPerMillisecond, 0, false);
}
