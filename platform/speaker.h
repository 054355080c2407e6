// The PC speaker (timer channel 2 gated through port 61h) and millisecond waits.
#pragma once

#include <stdint.h>

// The ports: 61h gates timer channel 2 (bit 0) and connects it to the speaker
// (bit 1); 43h selects a timer channel's mode; 42h takes channel 2's divisor; 40h is
// channel 0's count, the one that drives the BIOS tick.
const uint16_t SpeakerGatePort = 0x61;
const uint16_t TimerModePort = 0x43;
const uint16_t TimerChannel2Port = 0x42;
const uint16_t TimerChannel0Port = 0x40;
const uint8_t SpeakerGateBits = 0x03;          // both bits of port 61h: the speaker sounds the timer
const uint8_t TimerChannel2SquareWave = 0xB6;  // to 43h: channel 2, low then high byte, square wave
const uint32_t TimerClockHz = 0x1234DD;        // the timer's input clock, 1,193,181 Hz
const uint16_t BellHz = 2000;                  // the bell's tone
const uint16_t BellMs = 75;                    // and how long it sounds

// hz <= 18 (whose divisor would not fit 16 bits): nothing. Otherwise, when the
// gate bits of port 61h are both 0, both are set and channel 2 is put in square
// wave mode; then the divisor TimerClockHz / hz (rounded down) goes to port 42h,
// low byte first.
void StartTone(uint16_t hz);
// Clears the gate bits of port 61h.
void StopTone();
// Waits ms milliseconds.
void PauseMs(uint16_t ms);

// BEL: starts a tone of BellHz and returns at once; the tone ends BellMs later by
// the machine's clock, at the first wait or key check after that (every wait for a
// key ends it when it is due). A BEL while the tone sounds changes nothing.
void RingBell();
// Ends the bell's tone once BellMs have passed since it began.
void EndBellWhenDue();
// Whether the bell's tone sounds, and the clock's time (machine.h's ClockMs) at
// which it is due to end.
bool BellSounding();
uint32_t BellEndTime();
// Ends the bell's tone at once, as the program ends.
void SilenceBell();
