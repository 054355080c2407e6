// The Linux program's displays: an SDL window (window/) or the terminal
// (terminal/). The system runs on its own thread over the emulated PC of
// platform/emulated/ (a standard VGA's 32 KB of video memory, as on the PC), with
// the real-time clock (real_time_clock.h) and the Linux disk (linux_disk/); the
// main thread owns the display, shows the emulated screen 70 times a second and
// turns input into BIOS key words.
#pragma once

#include <string>

// What the environment asks of the display: DRIFT_DISPLAY and DRIFT_CELL_WIDTH.
struct HostDisplaySettings {
    const char* Wanted;  // "sdl" or "terminal"; null: the window where a window system is, else the terminal
    int CellWidth;       // the window's cells: 9 dots as the VGA's, or 8
};

// Reads DRIFT_DISPLAY and DRIFT_CELL_WIDTH (unset or empty: the defaults); false
// with the line to show when either holds a value drift does not know
// (main.cpp).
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

// The terminal display (terminal/).
extern const HostDisplay TerminalDisplay;

// The window (window/) is a part of its own, drift-window.so, which drift loads
// only when a window is wanted (window_module.cpp): DRIFT_DISPLAY names it so.
const char WindowDisplayName[] = "sdl";
// Why no window opens where the environment names no window system.
const char NoWindowSystem[] = "no window system (DISPLAY and WAYLAND_DISPLAY are not set)";
// The function of the window's part that gives its display.
const char WindowModuleEntry[] = "DriftWindowDisplay";
extern "C" const HostDisplay* DriftWindowDisplay();

// True when the environment names a window system, or SDL's video driver.
bool WindowSystemNamed();
// The window's display, its part loaded; null with why when the environment names
// no window system or the part or a library it needs cannot be loaded.
const HostDisplay* LoadWindowDisplay(std::string& why);
