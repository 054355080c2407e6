// What the program's end puts back, and the end after Ctrl-Break: however the
// program ends, the user is never left at the DOS prompt without a cursor, in the
// wrong mode, or in another directory.

#include "platform/program.h"

#include "platform/common/console_internal.h"
#include "platform/canvas.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/dos_files.h"
#include "platform/machine.h"
#include "platform/picture_look.h"
#include "platform/speaker.h"

ProgramStartState StartState;

static bool EndingAfterBreak;

void RecordStartState() {
    GetCurrentDirectory(0, StartState.Directory);
    StartState.VideoMode = GetVideoMode();
    StartState.ScanLines = BiosScanLines();
    StartState.CellHeight = BiosCellHeight();
    StartState.Recorded = true;
}

void RestoreStartState() {
    SilenceSpeaker();    // a tone still sounding would outlast the program
    CloseCanvas();       // the memory a picture held given back, whichever way the program ends
    ResetPictureLook();  // the picture's font and colours gone before the mode's come back
    if (StartState.Recorded) {
        BiosSelectScanLines(StartState.ScanLines);
        SetVideoMode(StartState.VideoMode);  // also puts the display start back to the top
        if (BiosCellHeight() != StartState.CellHeight) BiosLoadRomFont(StartState.CellHeight);
        ChangeDirectory(StartState.Directory);
    }
    SetCursorShape(VisibleCursorStart, VisibleCursorEnd);
}

void EndAfterBreak() {
    // A Ctrl-C that DOS reports while this runs must not start it again.
    if (EndingAfterBreak) EndProgram(BreakExitCode);
    EndingAfterBreak = true;
    while (BiosKeyAvailable()) BiosReadKey();
    RestoreStartState();
    CurrentAttribute = DosTextAttribute;  // not the colours of the picture last drawn
    WriteConsoleBytes("^C\r\n", false);
    EndProgram(BreakExitCode);
}
