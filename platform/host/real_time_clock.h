// The real-time clock and keyboard of the Linux program (real_time_clock.cpp):
// frames at 70 a second as the display shows them, keys handed over by the
// display, the speaker's tone, the end.
#pragma once

#include <stdint.h>

// ---- input from the display (thread-safe) ----

// A key as the BIOS gives it: scan code high, character low (Enter 1C0Dh, Esc
// 011Bh, Down 5000h). At most 64 keys wait beyond the BIOS buffer's 15, the
// newest dropped past them; an Esc drops those waiting before it.
void HostKey(uint16_t biosKey);
// Ctrl-Break: Ctrl-C, closing the window. The system ends at its next key read or
// console write, putting the screen and the start directory back; the keys
// waiting go.
void HostBreak();

// ---- frames ----

const int HostFramesPerSecond = 70;
// Frames since start; frame boundaries are where the vertical retrace begins.
uint64_t HostFrameNow();
// Sleeps until the given frame has begun.
void HostSleepUntilFrame(uint64_t frame);

// Called by the main loop each time the display has shown a frame: the vertical
// retrace that the system's frame loop waits for begins then, so that every frame
// shown follows exactly one pass of that loop.
void HostFrameShown();

// The display start (in cells), the preset row scan and the panning for the frame being drawn.
// While the system moves the view frame by frame, these are the values the CRT
// controller latched at the end of the last retrace (the start address written
// before it, the row scan during it); otherwise they are the registers as they stand.
struct HostOrigin {
    uint32_t StartCell;  // in cells from the start of video memory or of the full canvas
    uint8_t RowScan;     // scan lines the top row is moved up
    uint8_t Panning;     // pixel columns the view is moved left (on a canvas wider than the view)
};
HostOrigin HostDisplayOrigin();

// Bit 7 of an attribute blinks at the VGA rate: a blinking cell's character shows
// for 16 frames and hides for 16 (2.2 times a second at 70 frames a second).
bool HostBlinkVisible();

// ---- the speaker ----

// The PC speaker's tone now: 0 while silent, else TimerClockHz / divisor Hz of
// timer channel 2 (rounded), sounding while bits 0 and 1 of port 61h are both
// set. Thread-safe.
uint32_t HostToneHz();

// ---- the end ----

// True once the system has ended; its exit code.
bool HostProgramEnded();
int HostExitCode();
