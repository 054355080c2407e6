// The speaker through timer channel 2: port 43h selects the channel's mode, 42h
// takes the divisor of the 1,193,181 Hz timer clock, and bits 0-1 of port 61h gate
// the timer and connect it to the speaker.

#include "../speaker.h"

#include "../display.h"

const uint16_t SpeakerGatePort = 0x61;
const uint16_t TimerModePort = 0x43;
const uint16_t TimerChannel2Port = 0x42;
const uint32_t TimerClockHz = 0x1234DD;

void StartTone(uint16_t hz) {
    if (hz <= 18) return;  // the divisor would not fit 16 bits
    uint8_t gate = ReadPortByte(SpeakerGatePort);
    if ((gate & 0x03) == 0) {
        WritePortByte(SpeakerGatePort, gate | 0x03);
        WritePortByte(TimerModePort, 0xB6);  // channel 2, low then high byte, square wave
    }
    uint16_t divisor = static_cast<uint16_t>(TimerClockHz / hz);
    WritePortByte(TimerChannel2Port, divisor & 0xFF);
    WritePortByte(TimerChannel2Port, divisor >> 8);
}

void StopTone() { WritePortByte(SpeakerGatePort, ReadPortByte(SpeakerGatePort) & 0xFC); }
