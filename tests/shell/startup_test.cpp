// Start-up, the command line, shutdown and the exit codes, on whole runs of the
// program.

#include "browser/browser.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/dos_files.h"
#include "platform/machine.h"
#include "shell/shell.h"
#include "tests/support/system_test.h"

namespace {

class ProgramStart : public SystemTest {
  protected:
    // StartUp alone, after the entry's own first steps; true when it ended the program.
    bool RunStartUp() {
        SimRun run = SimCall([] {
            RecordStartState();
            StartConsole();
            InitInterpreter();
            StartUp();
        });
        return run.ExitCode >= 0;
    }

    // Whole runs record the first screen the program waited on.
    std::string FirstWaitRow1;
    std::string FirstWaitRow23;
    bool Waited = false;
    void WatchFirstWait() {
        SimOnKeyWait([this] {
            if (Waited) return;
            Waited = true;
            FirstWaitRow1 = SimRowText(1);
            FirstWaitRow23 = SimRowText(23);
        });
    }
};

TEST_F(ProgramStart, PreparesTheScreenAndRecordsWhatShutdownPutsBack) {
    SimAddDirectory("C:\\ART");
    SimSetCurrentDirectory("C:\\ART");
    Pc.VideoMemory[0] = 'x';
    EXPECT_FALSE(RunStartUp());
    EXPECT_EQ(Text(StartState.Directory), "C:\\ART");
    EXPECT_EQ(Text(Browser.FileMask), "*.*");
    EXPECT_EQ(StartState.VideoMode, 3);
    EXPECT_EQ(Pc.CursorStart, 0x20);  // bit 5: no cursor
    EXPECT_EQ(Pc.CursorEnd, 0);
    EXPECT_EQ(Browser.LastDrive, 'C');
    for (int offset : {0, 1, 3999, 32767, 65535}) EXPECT_EQ(Pc.VideoMemory[offset], 0) << offset;
}

// The screens a DOS user may start in: each is recorded as it was, the program
// runs in 80 x 25 colour text with 16-line rows, and the end gives the screen back,
// its rows and font included.
struct StartScreen {
    const char* Name;
    uint8_t ScanLines;  // chosen before the mode is set
    uint8_t Mode;
    uint8_t Font;  // loaded after it; 0: none
    uint8_t Rows, CellHeight;
};

const StartScreen StartScreens[] = {
    {"80x25", ScanLines400, 3, 0, 25, 16},
    {"80x50", ScanLines400, 3, 8, 50, 8},
    {"80x43", ScanLines350, 3, 8, 43, 8},
    {"80x28", ScanLines400, 3, 14, 28, 14},
    {"80x25 in 14 lines", ScanLines350, 3, 0, 25, 14},
    {"40x25", ScanLines400, 1, 0, 25, 16},
    {"monochrome", ScanLines400, 7, 0, 25, 16},
    {"graphics", ScanLines400, 0x13, 0, 25, 8},
};

class StartedIn : public ProgramStart, public ::testing::WithParamInterface<StartScreen> {};

TEST_P(StartedIn, RunsIn80x25AndGivesTheScreenBackAtTheEnd) {
    const StartScreen& c = GetParam();
    BiosSelectScanLines(c.ScanLines);
    SetVideoMode(c.Mode);
    if (c.Font) BiosLoadRomFont(c.Font);
    ASSERT_EQ(BiosScreenRows(), c.Rows);
    ASSERT_EQ(BiosCellHeight(), c.CellHeight);
    size_t modesBefore = SimModesSet().size();
    RunStartUp();
    EXPECT_EQ(StartState.VideoMode, c.Mode);
    EXPECT_EQ(StartState.ScanLines, c.ScanLines);
    EXPECT_EQ(StartState.CellHeight, c.CellHeight);
    EXPECT_EQ(GetVideoMode(), ColourTextMode);
    EXPECT_EQ(BiosScreenColumns(), 80);
    EXPECT_EQ(BiosScreenRows(), 25);
    EXPECT_EQ(BiosCellHeight(), 16);
    // A screen that is already 80 x 25 colour text is not set again.
    EXPECT_EQ(SimModesSet().size() - modesBefore, c.Font == 0 && c.Mode == 3 && c.CellHeight == 16 ? 0u : 1u);

    SimCall([] { ShutDown(); });
    EXPECT_EQ(GetVideoMode(), c.Mode);
    EXPECT_EQ(BiosScanLines(), c.ScanLines);
    EXPECT_EQ(BiosScreenRows(), c.Rows);
    EXPECT_EQ(BiosCellHeight(), c.CellHeight);
}

INSTANTIATE_TEST_SUITE_P(Screens, StartedIn, ::testing::ValuesIn(StartScreens),
                         [](const ::testing::TestParamInfo<StartScreen>& info) { return CaseName(info.param.Name); });

TEST_F(ProgramStart, TakesTheConsoleAttributeFromTheCellUnderTheCursorWithoutBlink) {
    Pc.VideoMemory[2 * (80 * 3 + 5) + 1] = 0x9E;
    Pc.CursorColumn = 5;
    Pc.CursorRow = 3;
    StartConsole();
    EXPECT_EQ(CurrentAttribute, 0x1E);
}

struct DriveCase {
    const char* Name;
    const char* Present;   // letters from C: on that answer
    const char* NotReady;  // letters that are there without a medium
    char LastDrive;
};

const DriveCase DriveCases[] = {
    {"no drive from C on ends at B", "", "", 'B'},
    {"C alone ends at C", "C", "", 'C'},
    {"a gap at E ends at D", "CDF", "", 'D'},
    {"C to E end at E", "CDE", "", 'E'},
    {"a drive without a medium stops the probe before it", "CE", "D", 'C'},
    {"every letter ends at Z", "CDEFGHIJKLMNOPQRSTUVWXYZ", "", 'Z'},
};

class DriveProbe : public ProgramStart, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveProbe, GoesUpToTheFirstAbsentLetter) {
    const DriveCase& c = GetParam();
    SimSetDrive('C', SimDriveAbsent);
    for (const char* d = c.Present; *d; d++) SimSetDrive(*d, SimDrivePresent);
    for (const char* d = c.NotReady; *d; d++) SimSetDrive(*d, SimDriveNotReady);
    if (!*c.Present) {
        SimSetDrive('A', SimDrivePresent);
        SimSetCurrentDirectory("A:\\");
    }
    RunStartUp();
    EXPECT_EQ(Browser.LastDrive, c.LastDrive);
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveProbe, ::testing::ValuesIn(DriveCases),
                         [](const ::testing::TestParamInfo<DriveCase>& info) { return CaseName(info.param.Name); });

TEST_F(ProgramStart, CountsADriveReporting0BytesAsAbsent) {
    SimSetDrive('D', SimDrivePresent, 0);
    RunStartUp();
    EXPECT_EQ(Browser.LastDrive, 'C');
}

struct MaskCase {
    const char* Name;
    const char* Argument;
    const char* FileMask;
    const char* Directory;  // current directory after start-up
};

// C:\WORK holds A.ANS, B.ANS, the directory ART with ONE.ANS, TWO.ANS, and the
// hidden file SECRET.ANS; the program starts in C:\WORK.
const MaskCase MaskCases[] = {
    {"no argument lists everything here", "", "*.*", "C:\\WORK"},
    {"a full path with a pattern goes there", "C:\\WORK\\ART\\*.ANS", "*.ANS", "C:\\WORK\\ART"},
    {"a relative path with a pattern goes there", "ART\\*.*", "*.*", "C:\\WORK\\ART"},
    {"a missing file is the mask", "PIC.ANS", "PIC.ANS", "C:\\WORK"},
    {"a hidden file is the mask", "SECRET.ANS", "SECRET.ANS", "C:\\WORK"},
    // A directory named without a trailing backslash is opened as with one.
    {"a directory's name opens it", "ART", "*.*", "C:\\WORK\\ART"},
    {"a directory's full path opens it", "C:\\WORK\\ART", "*.*", "C:\\WORK\\ART"},
    {"a directory with a backslash opens it", "ART\\", "*.*", "C:\\WORK\\ART"},
    {"two dots open the parent", "..", "*.*", "C:\\"},
    {"a pattern lists its matches here", "*.ANS", "*.ANS", "C:\\WORK"},
    {"a drive opens its current directory", "D:", "*.*", "D:\\GAMES"},
    {"a drive and a pattern list there", "D:*.TXT", "*.TXT", "D:\\GAMES"},
    {"a long name is cut to 8 3", "ART\\LONGERNAME.EXTRA", "LONGERNA.EXT", "C:\\WORK\\ART"},
    {"a pattern in a missing directory stays here", "NOWHERE\\*.ANS", "*.ANS", "C:\\WORK"},
};

class ArgumentMask : public ProgramStart, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(ArgumentMask, GivesTheMaskAndTheDirectory) {
    const MaskCase& c = GetParam();
    SimAddFile("C:\\WORK\\A.ANS", "a");
    SimAddFile("C:\\WORK\\B.ANS", "b");
    SimAddFile("C:\\WORK\\ART\\ONE.ANS", "1");
    SimAddFile("C:\\WORK\\ART\\TWO.ANS", "2");
    SimAddFile("C:\\WORK\\SECRET.ANS", "s", AttrHidden);
    SimSetDrive('D', SimDrivePresent);
    SimAddDirectory("D:\\GAMES");
    SimSetCurrentDirectory("D:\\GAMES");
    SimSetCurrentDirectory("C:\\WORK");
    SimSetCommandLine(std::string(" ") + c.Argument);
    EXPECT_FALSE(RunStartUp());
    EXPECT_EQ(Text(Browser.FileMask), c.FileMask);
    EXPECT_EQ(SimCurrentDirectory(), c.Directory);
}

INSTANTIATE_TEST_SUITE_P(AnyOtherArgument, ArgumentMask, ::testing::ValuesIn(MaskCases),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return CaseName(info.param.Name); });

TEST_F(ProgramStart, LeavesTheFailedChangeOfAnUnusableDrivePending) {
    SimSetDrive('D', SimDriveNotReady);
    SimSetCommandLine(" Q:");
    RunStartUp();
    EXPECT_EQ(Text(Browser.FileMask), "*.*");
    EXPECT_EQ(PendingIoError(), DosInvalidDrive);
    SimSetCommandLine(" D:\\ART\\");
    RunStartUp();
    EXPECT_EQ(PendingIoError(), DosDriveNotReady);
}

TEST_F(ProgramStart, UsesOnlyTheFirstArgument) {
    SimAddFile("C:\\A.ANS", "a");
    SimAddFile("C:\\B.ANS", "b");
    SimSetCommandLine("  \tNONE.ANS  B.ANS ");
    RunStartUp();
    EXPECT_EQ(Text(Browser.FileMask), "NONE.ANS");
}

// The argument names exactly one file: it is viewed, and the program ends after
// Esc with exit code 0 without ever building the catalogue or showing the browser.
struct SingleFileCase {
    const char* Name;
    const char* Argument;
    const char* Shown;  // row 1 of the picture
};

const SingleFileCase SingleFileCases[] = {
    {"a name here", "PIC.ANS", "picture"},
    {"a name in lower case", "pic.ans", "picture"},
    {"a relative path", "ART\\DEEP\\INNER.ANS", "inner"},
    {"a full path", "C:\\WORK\\ART\\DEEP\\INNER.ANS", "inner"},
    {"a pattern with one match in a directory", "ART\\DEEP\\*.ANS", "inner"},
    {"a pattern with one match here", "P*.*", "picture"},
    {"a question mark with one match", "ART\\DEEP\\INNER.AN?", "inner"},
};

class SingleFile : public ProgramStart, public ::testing::WithParamInterface<SingleFileCase> {};

TEST_P(SingleFile, IsViewedAndTheProgramEnds) {
    const SingleFileCase& c = GetParam();
    SimAddFile("C:\\WORK\\PIC.ANS", "picture");
    SimAddFile("C:\\WORK\\ART\\DEEP\\INNER.ANS", "inner");
    SimSetCurrentDirectory("C:\\WORK");
    SimSetCommandLine(std::string(" ") + c.Argument);
    SimKeys(5, {SimEsc});
    WatchFirstWait();
    SimRun run = SimRunProgram();
    EXPECT_EQ(run.End, SimExited);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(FirstWaitRow1.substr(0, strlen(c.Shown)), c.Shown);
    EXPECT_NE(FirstWaitRow23, std::string(80, '\xDB'));  // no browser
    EXPECT_EQ(Catalogue.EntryCount, 0);
    EXPECT_EQ(SimCurrentDirectory(), "C:\\WORK");
}

INSTANTIATE_TEST_SUITE_P(Arguments, SingleFile, ::testing::ValuesIn(SingleFileCases),
                         [](const ::testing::TestParamInfo<SingleFileCase>& info) {
                             return CaseName(info.param.Name);
                         });

TEST_F(ProgramStart, ShutsDownWithTheStartModeDirectoryAndAVisibleCursor) {
    SimAddDirectory("C:\\WORK\\ART");
    SimSetDrive('D', SimDrivePresent);
    SimAddDirectory("D:\\GAMES");
    SimSetCurrentDirectory("C:\\WORK");
    SimSetCommandLine(" D:\\GAMES\\*.*");  // starts on another drive
    SimKeys(1, {SimEsc});
    SimRun run = SimRunProgram();
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(SimCurrentDirectory(), "C:\\WORK");
    EXPECT_EQ(SimDriveDirectory('D'), "D:\\GAMES");  // other drives stay as left
    EXPECT_EQ(SimModesSet().back(), 3);
    EXPECT_EQ(Pc.CursorStart, 7);
    EXPECT_EQ(Pc.CursorEnd, 8);
    EXPECT_EQ(DisplayStartCell(), 0);
}

// After Ctrl-Break the program still ends with 255 at once, but never leaves the
// user without a cursor, in another mode, or in another directory: in the browser
// and in the viewer's frame loop alike.
struct BreakCase {
    const char* Where;
    const char* Argument;
    bool Gliding;  // the picture glides when the break comes
};

const BreakCase BreakCases[] = {
    {"in the browser", " SUB\\", false},
    {"in the viewers frame loop", " TALL.ANS", true},
};

class CtrlBreak : public ProgramStart, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(CtrlBreak, EndsWith255AndPutsTheScreenAndDirectoryBack) {
    const BreakCase& c = GetParam();
    SetVideoMode(3);
    BiosLoadRomFont(8);  // 50 lines
    std::string tall = "\x1b[32m";
    for (int i = 0; i < 60; i++) tall += "row\r\n";
    SimAddFile("C:\\WORK\\TALL.ANS", tall);
    SimAddDirectory("C:\\WORK\\SUB");
    SimSetCurrentDirectory("C:\\WORK");
    SimSetCommandLine(c.Argument);
    if (c.Gliding) SimKeys(3, SimPgDn);
    SimKeys(c.Gliding ? 10 : 3, {SimCtrlBreak});
    SimRun run = SimRunProgram();
    EXPECT_EQ(run.End, SimExited);
    EXPECT_EQ(run.ExitCode, 255);
    EXPECT_EQ(SimCurrentDirectory(), "C:\\WORK");
    EXPECT_EQ(SimModesSet().back(), 3);
    EXPECT_EQ(BiosScreenRows(), 50);
    EXPECT_EQ(BiosCellHeight(), 8);
    EXPECT_EQ(Pc.CursorStart, 7);
    EXPECT_EQ(Pc.CursorEnd, 8);
    EXPECT_EQ(SimRowText(1, 1, 2), "^C");
    EXPECT_EQ(SimAttr(1, 1), DosTextAttribute) << "written in DOS's grey, not the picture's green";
    EXPECT_EQ(SimAttr(2, 1), DosTextAttribute);
    EXPECT_EQ(Pc.CursorRow, 1);
    EXPECT_EQ(Pc.CursorColumn, 0);
    EXPECT_EQ(Pc.KeyHead, Pc.KeyTail);  // the key buffer was emptied
}

INSTANTIATE_TEST_SUITE_P(Anywhere, CtrlBreak, ::testing::ValuesIn(BreakCases),
                         [](const ::testing::TestParamInfo<BreakCase>& info) { return CaseName(info.param.Where); });

}  // namespace
