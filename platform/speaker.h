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
const uint8_t SpeakerGateBits = 0x03;             // both bits of port 61h: the speaker sounds the timer
const uint8_t TimerChannel2SquareWave = 0xB6;     // to 43h: channel 2, low then high byte, square wave
const uint8_t TimerChannel0RateGenerator = 0x34;  // to 43h: channel 0, low then high byte, mode 2
const uint8_t TimerChannel0SquareWave = 0x36;     // the same in mode 3, as the BIOS sets it
const uint8_t TimerChannel0Latch = 0x00;          // to 43h: channel 0's count held for reading
const uint32_t TimerClockHz = 0x1234DD;           // the timer's input clock, 1,193,181 Hz
const uint16_t BellHz = 2000;                     // the bell's tone
const uint16_t BellMs = 75;                       // and how long it sounds

// hz <= 18 (whose divisor would not fit 16 bits): nothing. Otherwise, when the
// gate bits of port 61h are both 0, both are set and channel 2 is put in square
// wave mode; then the divisor TimerClockHz / hz (rounded down) goes to port 42h,
// low byte first.
void StartTone(uint16_t hz);
// Clears the gate bits of port 61h.
void StopTone();
// Waits ms milliseconds.
void PauseMs(uint16_t ms);
// Milliseconds by the machine's clock from a start of its own, wrapping: on the
// PC the BIOS tick count's with timer channel 0's count within the tick (back to
// 0 at midnight); what paces a picture played at a speed.
uint32_t ClockMs();

// The speaker's tones: a small queue of them played one after another without
// blocking, by the machine's clock. A tone starts at once when the speaker is
// idle, else when the one before it ends; each ends at the first wait or key check
// after its time (every wait for a key wakes for it), and the next one then starts
// where the one before was due to end, so that a tune keeps its tempo. The bell is
// the tone of BellHz for BellMs; ANSI music queues its notes and rests.
struct QueuedTone {
    uint16_t Hz;          // 0: a rest
    uint16_t Ms;          // the whole length
    uint16_t SoundingMs;  // of which the tone sounds the first part, then silence
};
const uint8_t ToneQueueLength = 64;
// Queues a tone; false, and nothing queued, when the queue is full.
bool QueueTone(uint16_t hz, uint16_t ms, uint16_t soundingMs);
// The number of tones queued behind the one under way.
uint8_t QueuedTones();
// The queued tone index places behind the one under way (0: the next).
QueuedTone QueuedToneAt(uint8_t index);

// BEL: when the speaker is idle, starts a tone of BellHz and returns at once; it
// ends BellMs later by the clock. A BEL while any tone is under way or queued
// changes nothing.
void RingBell();
// Ends the tone under way once it is due, and starts the next queued one.
void PlayDueTones();
// Whether a tone (or a rest) is under way, and the time by ClockMs at which it is
// next due to change: its sounding part's end, or its end.
bool SpeakerBusy();
uint32_t ToneChangeTime();
// Whether the tone under way is the bell's.
bool BellSounding();
// Ends the tone under way at once and empties the queue, as the program ends.
void SilenceSpeaker();
// Ends the music: the queue emptied and a tone under way ended unless it is the
// bell's, as a view ends.
void SilenceMusic();
// While muted the tones keep their times but the speaker stays silent; muting
// silences a tone under way, unmuting lets the next one sound. It lasts the run.
void SetSpeakerMuted(bool muted);
bool SpeakerMuted();

// Whether the user asked ESC [ M to introduce ANSI music in every picture (it does
// in an ANSiMation's anyway): the machine says so before the program runs.
void AskMusicOnM(bool asked);
bool MusicOnMAsked();
