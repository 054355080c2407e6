// The Linux program, and how its parts meet. The system runs on its own thread
// over the emulated PC of platform/emulated/ (a standard VGA's 32 KB of video
// memory, as on the PC), with the real-time clock (real_time_clock.cpp) and the
// Linux disk (the Linux file system presented as DOS presents a disk,
// host_files.cpp and its neighbours); the main thread owns the display (an SDL
// window or the terminal), shows the emulated screen 70 times a second and turns
// input into BIOS key words.
#pragma once

#include <stdint.h>

// ---- displays ----

struct HostDisplay {
    const char* Name;
    // Opens the display on the main thread; false when it cannot be used here (no
    // window system, no terminal, a terminal too small). On false it may write one
    // line to standard error saying why.
    bool (*Open)();
    // Once per frame, 70 times a second, on the main thread: shows the emulated
    // screen (Pc, with DisplayStartCell and PresetRowScan) and hands input on
    // through HostKey and HostBreak.
    void (*Frame)();
    // Puts the window system or terminal back as it was; safe to call twice.
    void (*Close)();
};

extern const HostDisplay SdlDisplay;
extern const HostDisplay TerminalDisplay;

// ---- the real-time clock (real_time_clock.cpp): input from the display (thread-safe) ----

// A key as the BIOS gives it: scan code high, character low (Enter 1C0Dh, Esc
// 011Bh, Down 5000h).
void HostKey(uint16_t biosKey);
// Ctrl-Break: Ctrl-C, closing the window. The system ends at its next key read or
// console write, putting the screen and the start directory back.
void HostBreak();

// ---- the real-time clock: frames ----

const int HostFramesPerSecond = 70;
// Frames since start; frame boundaries are where the vertical retrace begins.
uint64_t HostFrameNow();
// Sleeps until the given frame has begun.
void HostSleepUntilFrame(uint64_t frame);

// Called by the main loop each time the display has shown a frame: the vertical
// retrace that the system's frame loop waits for begins then, so that every frame
// shown follows exactly one pass of that loop.
void HostFrameShown();

// The display start (in cells) and the preset row scan for the frame being drawn.
// While the system moves the view frame by frame, these are the values the CRT
// controller latched at the end of the last retrace (the start address written
// before it, the row scan during it); otherwise they are the registers as they stand.
void HostDisplayOrigin(uint16_t& startCell, uint8_t& rowScan);

// Bit 7 of an attribute blinks at the VGA rate: a blinking cell's character shows
// for 16 frames and hides for 16 (2.2 times a second at 70 frames a second).
bool HostBlinkVisible();

// ---- the real-time clock: the speaker ----

// The PC speaker's tone now: 0 while silent, else TimerClockHz / divisor Hz of
// timer channel 2 (rounded), sounding while bits 0 and 1 of port 61h are both
// set. Thread-safe.
uint32_t HostToneHz();

// ---- the Linux disk: the Linux file system as DOS drives (host_files.cpp) ----

// Takes the command line: the one optional argument, a Linux path or a DOS-style
// one, becomes the DOS command tail (a Linux path is put in DOS form, C: being
// the root of the Linux file system).
void StartHostFiles(int argc, char** argv);

// ---- the real-time clock: the end ----

// True once the system has ended; its exit code.
bool HostProgramEnded();
int HostExitCode();
