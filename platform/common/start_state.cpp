// What the program's end puts back, and the end after Ctrl-Break: however the
// program ends, the user is never left at the DOS prompt without a cursor, in the
// wrong mode, or in another directory.

#include "platform/program.h"

#include "platform/common/console_internal.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/dos_files.h"
#include "platform/machine.h"
#include "platform/picture_look.h"
#include "platform/speaker.h"

BoundedText<79> StartDirectory;
uint8_t SavedVideoMode;
uint8_t SavedScanLines;
uint8_t SavedCellHeight;

static bool StartStateRecorded;
static bool EndingAfterBreak;

void RecordStartState() {
    GetCurrentDirectory(0, StartDirectory);
    SavedVideoMode = GetVideoMode();
    SavedScanLines = BiosScanLines();
    SavedCellHeight = BiosCellHeight();
    StartStateRecorded = true;
}

void RestoreStartState() {
    SilenceBell();       // a tone still sounding would outlast the program
    ResetPictureLook();  // the picture's font and colours gone before the mode's come back
    if (StartStateRecorded) {
        BiosSelectScanLines(SavedScanLines);
        SetVideoMode(SavedVideoMode);  // also puts the display start back to the top
        if (BiosCellHeight() != SavedCellHeight) BiosLoadRomFont(SavedCellHeight);
        ChangeDirectory(StartDirectory);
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
