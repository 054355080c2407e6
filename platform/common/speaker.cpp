// The speaker through timer channel 2: port 43h selects the channel's mode, 42h
// takes the divisor of the timer clock, and the gate bits of port 61h gate the
// timer and connect it to the speaker.

#include "platform/speaker.h"

#include "platform/display.h"
#include "platform/machine.h"

void StartTone(uint16_t hz) {
    if (hz <= 18) return;  // the divisor would not fit 16 bits
    uint8_t gate = ReadPortByte(SpeakerGatePort);
    if ((gate & SpeakerGateBits) == 0) {
        WritePortByte(SpeakerGatePort, gate | SpeakerGateBits);
        WritePortByte(TimerModePort, TimerChannel2SquareWave);
    }
    uint16_t divisor = static_cast<uint16_t>(TimerClockHz / hz);
    WritePortByte(TimerChannel2Port, divisor & 0xFF);
    WritePortByte(TimerChannel2Port, divisor >> 8);
}

void StopTone() {
    WritePortByte(SpeakerGatePort, static_cast<uint8_t>(ReadPortByte(SpeakerGatePort) & ~SpeakerGateBits));
}

// The bell's tone: whether it sounds, and when by the machine's clock it began.
static bool Sounding;
static uint32_t BellStart;

bool BellSounding() { return Sounding; }

uint32_t BellEndTime() { return BellStart + BellMs; }

void SilenceBell() {
    if (!Sounding) return;
    StopTone();
    Sounding = false;
}

// The clock's difference is taken unsigned, so a clock that wraps (or the PC's,
// which starts again at midnight) ends the tone rather than holding it.
void EndBellWhenDue() {
    if (Sounding && static_cast<uint32_t>(ClockMs() - BellStart) >= BellMs) SilenceBell();
}

void RingBell() {
    EndBellWhenDue();
    if (Sounding) return;
    StartTone(BellHz);
    BellStart = ClockMs();
    Sounding = true;
}
