// The Linux program: the display on the main thread, the system on its own.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <thread>

#include "../emulated/pc.h"
#include "../machine.h"
#include "../program.h"
#include "host.h"

// DRIFT_DISPLAY=terminal or =sdl chooses; otherwise the window when a window
// system is there, else the terminal.
static const HostDisplay* ChooseDisplay() {
    const char* wanted = getenv("DRIFT_DISPLAY");
    if (wanted && strcmp(wanted, "terminal") == 0) return TerminalDisplay.Open() ? &TerminalDisplay : nullptr;
    if (wanted && strcmp(wanted, "sdl") == 0) return SdlDisplay.Open() ? &SdlDisplay : nullptr;
    bool windowSystem =
        (getenv("DISPLAY") && *getenv("DISPLAY")) || (getenv("WAYLAND_DISPLAY") && *getenv("WAYLAND_DISPLAY"));
    if (windowSystem && SdlDisplay.Open()) return &SdlDisplay;
    return TerminalDisplay.Open() ? &TerminalDisplay : nullptr;
}

static const char Usage[] =
    "usage: drift [FILE | PATTERN | DIRECTORY/]\n"
    "\n"
    "Shows ANSI art. With one picture file, or a pattern matching one file, drift\n"
    "shows it and ends on Esc. Otherwise it lists the directory (the pattern's, or\n"
    "the current one) with the files the pattern matches, their titles and authors.\n"
    "\n"
    "  list:    Up Down PgUp PgDn Home End move, Enter opens, Esc quits\n"
    "  picture: Up Down PgUp PgDn glide, Home End jump, Enter Space stop, Esc returns\n"
    "\n"
    "DRIFT_DISPLAY=sdl or =terminal chooses the display; DRIFT_CELL_WIDTH=8 gives\n"
    "the window 8-dot cells instead of the VGA's 9. Alt-Enter fills the screen.\n";

int main(int argc, char** argv) {
    // As on DOS, only the first argument counts; further ones are ignored.
    if (argc > 1 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        fputs(Usage, stdout);
        return 0;
    }
    ResetEmulatedPc(false);
    StartHostFiles(argc, argv);
    const HostDisplay* display = ChooseDisplay();
    if (!display) return 1;

    std::thread system([] { ProgramEntry(); });
    system.detach();

    for (uint64_t frame = HostFrameNow(); !HostProgramEnded();) {
        display->Frame();
        HostFrameShown();
        // A frame that came late is not made up for: the next keeps to the clock.
        frame = std::max(frame, HostFrameNow()) + 1;
        HostSleepUntilFrame(frame);
    }
    display->Close();
    return HostExitCode();
}
