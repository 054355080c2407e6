// The clock and keyboard of the web page (page_clock.cpp): frames are the page's
// animation frames, keys come from its key, wheel and touch events. The system
// runs in the page's one thread; its waits for a frame or a key hand the page
// back its thread (the build's ASYNCIFY) until the page's next frame.
#pragma once

#include <stdint.h>

// A key as the BIOS gives it (scan code high, character low), queued for the
// system. The queue holds 64 keys beyond the BIOS's 15; Esc empties it first, so
// that it takes effect at once behind a flood.
void PageKey(uint16_t biosKey);

// Frames whose retrace the system has seen since it started.
uint32_t PageFrame();
// Whether the system waits for the next frame or a key (not in a pause, as a bell
// makes one while a picture loads): what the page draws then is what it shows.
bool PageAwaitsFrame();

// The display start (in cells), the row scan and the panning the frame being drawn
// shows: those latched at the end of the last retrace while the system moves the
// view frame by frame; as the registers stand while it waits for a key.
struct PageOrigin {
    uint32_t StartCell;
    uint8_t RowScan;
    uint8_t Panning;
};
PageOrigin PageDisplayOrigin();

// Bit 7 of an attribute blinks at the VGA's rate: 16 frames shown and 16 hidden at
// 70 frames a second, by the page's own clock.
bool PageBlinkVisible(double milliseconds);

// Each key as it entered the BIOS buffer, and the frame it entered in: for holding
// the glide against the simulated PC's with the same keys at the same frames.
uint32_t PageKeysTaken();
uint32_t PageKeyFrame(uint32_t index);
uint16_t PageKeyTaken(uint32_t index);

// True once the system has ended; its exit code.
bool PageProgramEnded();
int PageExitCode();
