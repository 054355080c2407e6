// The Linux program: the command line and the environment checked, then the
// display on the main thread and the system on its own.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <thread>

#include "platform/emulated/canvas_memory.h"
#include "platform/emulated/pc.h"
#include "platform/host/command_line.h"
#include "platform/host/displays.h"
#include "platform/host/environment.h"
#include "platform/host/linux_disk/dos_form.h"
#include "platform/host/quoted_name.h"
#include "platform/host/real_time_clock.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/speaker.h"

// From the build: the project's version.
static const char Version[] = DRIFT_VERSION;

static const char Usage[] =
    "usage: drift [--vga] [--speed BPS] [FILE | PATTERN | DIRECTORY]\n"
    "       drift [--vga] [--speed BPS] FILE FILE...\n"
    "       drift --help | --version\n"
    "\n"
    "Shows ANSI art. With one picture file, or a pattern matching one file, drift\n"
    "shows it and ends on Esc. Otherwise it lists the directory (the pattern's, or\n"
    "the current one) with the files the pattern matches, their titles and authors.\n"
    "Quote a pattern (drift '*.ans') for the browser; several files (drift *.ans)\n"
    "are shown one after another, and Esc ends drift.\n"
    "\n"
    "A picture is shown whole: every row, as wide as its SAUCE record says, in its\n"
    "24-bit colours. --vga shows it exactly as DRIFT.EXE does on a VGA instead:\n"
    "80 columns, 16 colours, the first 204 rows.\n"
    "\n"
    "--speed BPS plays each picture as a modem brought it: 300, 1200, 2400, 9600,\n"
    "14400, 19200, 28800, 38400, 57600 or 115200 bits a second (0: at once). An\n"
    "ANSiMation plays by itself at 28800.\n"
    "\n"
    "  list:    Up Down PgUp PgDn Home End move, Enter opens, Backspace goes up,\n"
    "           letters find, / filters, Tab sorts, F1 or ? shows the keys, Esc quits\n"
    "  picture: Up Down PgUp PgDn Left Right glide, Home End jump, Enter Space stop,\n"
    "           B blink or bright backgrounds, M mutes music, S plays it again at\n"
    "           the next speed, ] [ next and previous picture, W slideshow, Tab\n"
    "           status line, F2 SAUCE record, Esc or q returns\n"
    "  playing: Space pauses and resumes, Enter shows the rest at once, S cycles\n"
    "           the speed, Esc or q returns\n"
    "\n"
    "DRIFT_DISPLAY=sdl or =terminal chooses the display; DRIFT_CELL_WIDTH=8 gives\n"
    "the window 8-dot cells instead of the VGA's 9. Alt-Enter fills the screen;\n"
    "Ctrl-Z in the terminal suspends drift. The window plays a picture's ANSI music\n"
    "(ESC [ | and ESC [ N, and ESC [ M in an ANSiMation); DRIFT_MUSIC=all makes\n"
    "ESC [ M music in every picture, DRIFT_MUSIC=mute starts muted.\n";

bool ReadDisplaySettings(HostDisplaySettings& settings, std::string& error) {
    settings = {nullptr, 9};
    if (const char* wanted = EnvironmentSetting("DRIFT_DISPLAY")) {
        if (strcmp(wanted, WindowDisplayName) == 0) settings.Wanted = WindowDisplayName;
        else if (strcmp(wanted, "terminal") == 0) settings.Wanted = TerminalDisplay.Name;
        else {
            error = "drift: DRIFT_DISPLAY=" + QuotedName(wanted) + ": no such display (sdl or terminal)";
            return false;
        }
    }
    if (const char* width = EnvironmentSetting("DRIFT_CELL_WIDTH")) {
        if (strcmp(width, "8") == 0) settings.CellWidth = 8;
        else if (strcmp(width, "9") != 0) {
            error = "drift: DRIFT_CELL_WIDTH=" + QuotedName(width) + ": the window's cells are 8 or 9 dots wide";
            return false;
        }
    }
    return true;
}

// DRIFT_MUSIC: usual, all (ESC [ M introduces music in every picture) or mute.
static bool ReadMusicSetting(std::string& error) {
    const char* music = EnvironmentSetting("DRIFT_MUSIC");
    if (!music || strcmp(music, "usual") == 0) return true;
    if (strcmp(music, "all") == 0) {
        AskMusicOnM(true);
    } else if (strcmp(music, "mute") == 0) {
        SetSpeakerMuted(true);
    } else {
        error = "drift: DRIFT_MUSIC=" + QuotedName(music) + ": music is usual, all or mute";
        return false;
    }
    return true;
}

// The display asked for, or else the window where one can be opened and the
// terminal otherwise; null, with one line on standard error, when none opens.
static const HostDisplay* OpenDisplay(const HostDisplaySettings& settings) {
    std::string windowWhy, terminalWhy;
    bool automatic = !settings.Wanted;
    if (automatic || strcmp(settings.Wanted, WindowDisplayName) == 0) {
        const HostDisplay* window = LoadWindowDisplay(windowWhy);
        if (window && window->Open(settings, windowWhy)) return window;
        if (!automatic) {
            fprintf(stderr, "drift: cannot open a window: %s\n", windowWhy.c_str());
            return nullptr;
        }
    }
    if (TerminalDisplay.Open(settings, terminalWhy)) return &TerminalDisplay;
    if (automatic) fprintf(stderr, "drift: %s, and no window opens: %s\n", terminalWhy.c_str(), windowWhy.c_str());
    else fprintf(stderr, "drift: %s\n", terminalWhy.c_str());
    return nullptr;
}

int main(int argc, char** argv) {
    // Everything that can be wrong with the command line or the environment is
    // said before the screen is touched.
    HostCommandLine line = ReadHostCommandLine(argc, argv);
    switch (line.Request) {
        case HostShowHelp:
            fputs(Usage, stdout);
            return 0;
        case HostShowVersion:
            printf("drift %s\n", Version);
            return 0;
        case HostRefuse:
            fprintf(stderr, "%s\n", line.Error.c_str());
            return 1;
        case HostRun:
            break;
    }
    HostDisplaySettings settings;
    std::string error;
    if (!ReadDisplaySettings(settings, error) || !ReadMusicSetting(error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    // The PC a VGA is, 32 KB of text memory; pictures on the full canvas unless
    // --vga asks for the VGA's own.
    ResetEmulatedPc(false);
    if (!line.Vga) ChooseCanvas(CanvasKind::Full);
    StartState.BitsPerSecond = line.Speed;
    // Memory is no matter here: a directory is listed up to 10,000 entries.
    SetCatalogueEntries(MostListedEntries);
    // A Linux user's browser: the real names, where they are, finding and sorting.
    UseHostFace(true);
    StartHostFiles(line.Argument);
    StartHostPictures(line.Pictures);
    const HostDisplay* display = OpenDisplay(settings);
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
