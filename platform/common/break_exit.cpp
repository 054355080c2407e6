// Ending the program after Ctrl-Break: the user is never left at the DOS prompt
// without a cursor, in the wrong mode, or in another directory.

#include "../console.h"
#include "../display.h"
#include "../dos_files.h"
#include "../machine.h"
#include "../program.h"
#include "console_internal.h"

static BoundedText<79> BreakDirectory;
static bool PlatformServicesStarted;
static bool EndingAfterBreak;

void StartPlatformServices() {
    GetCurrentDirectory(0, BreakDirectory);
    PlatformServicesStarted = true;
}

void EndAfterBreak() {
    // A Ctrl-C that DOS reports while this runs must not start it again.
    if (EndingAfterBreak) EndProgram(BreakExitCode);
    EndingAfterBreak = true;
    while (BiosKeyAvailable()) BiosReadKey();
    if (ConsoleStarted) SetVideoMode(ConsoleStartMode);
    if (PlatformServicesStarted) ChangeDirectory(BreakDirectory);
    SetCursorShape(VisibleCursorStart, VisibleCursorEnd);
    WriteConsoleBytes("^C\r\n", false);
    EndProgram(BreakExitCode);
}
