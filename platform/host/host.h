// The Linux program, and how its parts meet. The system runs on its own thread
// over the emulated PC of platform/emulated/ (a standard VGA's 32 KB of video
// memory, as on the PC), with the real-time clock (real_time_clock.cpp) and the
// Linux disk (the Linux file system presented as DOS presents a disk,
// host_files.cpp and its neighbours); the main thread owns the display (an SDL
// window or the terminal), shows the emulated screen 70 times a second and turns
// input into BIOS key words.
#pragma once

#include <stdint.h>

#include <string>

// ---- displays ----

// What the environment asks of the display: DRIFT_DISPLAY and DRIFT_CELL_WIDTH.
struct HostDisplaySettings {
    const char* Wanted;  // "sdl" or "terminal"; null: the window where a window system is, else the terminal
    int CellWidth;       // the window's cells: 9 dots as the VGA's, or 8
};

// Reads DRIFT_DISPLAY and DRIFT_CELL_WIDTH (unset or empty: the defaults); false
// with the line to show when either holds a value drift does not know
// (host_main.cpp).
bool ReadDisplaySettings(HostDisplaySettings& settings, std::string& error);

struct HostDisplay {
    const char* Name;
    // Opens the display on the main thread; false when it cannot be used here (no
    // window system, no terminal, a terminal too small), with why saying so in a
    // few words ("standard output is not a terminal"). Writes nothing itself.
    bool (*Open)(const HostDisplaySettings& settings, std::string& why);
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

// ---- the real-time clock: the speaker ----

// The PC speaker's tone now: 0 while silent, else TimerClockHz / divisor Hz of
// timer channel 2 (rounded), sounding while bits 0 and 1 of port 61h are both
// set. Thread-safe.
uint32_t HostToneHz();

// ---- the command line (host_command_line.cpp) ----

enum HostRequest {
    HostRun,          // run drift, with Argument or without one
    HostShowHelp,     // --help, -h
    HostShowVersion,  // --version
    HostRefuse,       // a bad command line: Error says why
};

struct HostCommandLine {
    HostRequest Request;
    const char* Argument;  // the one file, pattern or directory; null for none
    std::string Error;     // the whole line for standard error, "drift: PATH: reason"
    bool Vga;              // --vga: the picture exactly as DRIFT.EXE shows it on a VGA
};

// Reads argv as a Linux program does: the options, "--" before a path that begins
// with "-", and at most one path, which must name a readable directory, a readable
// regular file, or a pattern in a readable directory (a pattern may match nothing).
HostCommandLine ReadHostCommandLine(int argc, char** argv);

// ---- the Linux disk: the Linux file system as DOS drives (host_files.cpp) ----

// Takes the one argument (null for none), a Linux path or a DOS-style one, as the
// DOS command tail (a Linux path is put in DOS form, C: being the root of the Linux
// file system). In host_command_line.cpp.
void StartHostFiles(const char* argument);

// ---- the real-time clock: the end ----

// True once the system has ended; its exit code.
bool HostProgramEnded();
int HostExitCode();
