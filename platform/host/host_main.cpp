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
    bool windowSystem = (getenv("DISPLAY") && *getenv("DISPLAY")) || (getenv("WAYLAND_DISPLAY") && *getenv("WAYLAND_DISPLAY"));
    if (windowSystem && SdlDisplay.Open()) return &SdlDisplay;
    return TerminalDisplay.Open() ? &TerminalDisplay : nullptr;
}

int main(int argc, char** argv) {
    if (argc > 2) {
        fprintf(stderr, "usage: drift [FILE | PATTERN | DIRECTORY\\]\n");
        return 2;
    }
    ResetEmulatedPc(false);
    StartHostFiles(argc, argv);
    const HostDisplay* display = ChooseDisplay();
    if (!display) return 1;

    std::thread system([] {
        StartPlatformServices();
        ProgramEntry();
    });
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
