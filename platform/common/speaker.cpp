// The speaker through timer channel 2: port 43h selects the channel's mode, 42h
// takes the divisor of the timer clock, and the gate bits of port 61h gate the
// timer and connect it to the speaker.

#include "platform/speaker.h"

#include "platform/display.h"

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

void RingBell() {
    StartTone(BellHz);
    PauseMs(BellMs);
    StopTone();
}
