// The program's two ends as the platform sees them, and what the end puts back.
#pragma once

#include <stdint.h>

#include "platform/bounded_text.h"

const uint8_t NormalExitCode = 0;
const uint8_t BreakExitCode = 255;  // after Ctrl-Break, or a Ctrl-C that DOS reports

// The core's program entry. The provider's start-up has zeroed all global state and
// put Ctrl-C and critical-error handling in place before it calls this; it never
// returns, the program ending through EndProgram.
[[noreturn]] void ProgramEntry();

// Ends the program with the exit code. Every interrupt vector the platform replaced
// is put back first.
[[noreturn]] void EndProgram(uint8_t exitCode);

// The program's start. What its end puts back, whichever way it ends, as
// RecordStartState found it: the current drive and directory ("C:\PATH", only
// "C:\" at a root or when DOS cannot tell), and the screen the user had: the video
// mode, the scan lines chosen for text modes and the rows' height in scan lines (a
// 43- or 50-line screen is mode 3 with the 8-line font).
struct ProgramStartState {
    // The speed the user asked for on the machine's command line (drift --speed),
    // one of PlaybackSpeeds (below); set before ProgramEntry, 0 for none.
    uint32_t BitsPerSecond;
    uint8_t VideoMode;
    uint8_t ScanLines;
    uint8_t CellHeight;
    bool Recorded;  // RecordStartState has run
    BoundedText<79> Directory;
};
extern ProgramStartState StartState;

// Records the current drive and directory and the screen as the start. The program
// entry calls it first, before the console's start-up changes the screen.
void RecordStartState();
// Puts the start back, in this order: the screen (the scan lines chosen, then
// StartState.VideoMode set again, which blanks the screen and puts the display start back
// to the top, then in a text mode the font of StartState.CellHeight lines when the mode
// set gave another), the start drive and directory (a failure left pending), and a
// visible cursor of lines 7 to 8. Before RecordStartState, only the cursor.
// ShutDown and the end after Ctrl-Break both end with it.
void RestoreStartState();

// The speeds a picture can play at, in bits a second, as modems gave them: 0 (as
// fast as loading goes), then the rest in the order the viewer cycles through them.
const uint8_t PlaybackSpeedCount = 11;
inline constexpr uint32_t PlaybackSpeeds[PlaybackSpeedCount] = {0,     300,   1200,  2400,  9600,  14400,
                                                                19200, 28800, 38400, 57600, 115200};
