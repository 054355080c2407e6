// Start-up, the command line, shutdown and the exit codes, on whole runs of the
// program.

#include "support/system_test.h"
#include "browser/browser.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/dos_files.h"
#include "shell/shell.h"

namespace {

class StartUpTest : public SystemTest {
  protected:
    // StartUp alone, after the entry's own first steps; true when it ended the program.
    bool RunStartUp() {
        SimRun run = SimCall([] {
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

TEST_F(StartUpTest, PreparesTheScreenAndRecordsWhatShutdownPutsBack) {
    SimAddDirectory("C:\\ART");
    SimSetCurrentDirectory("C:\\ART");
    Pc.VideoMemory[0] = 'x';
    EXPECT_FALSE(RunStartUp());
    EXPECT_EQ(Text(StartDirectory), "C:\\ART");
    EXPECT_EQ(Text(FileMask), "*.*");
    EXPECT_EQ(SavedVideoMode, 3);
    EXPECT_EQ(Pc.CursorStart, 0x20);  // bit 5: no cursor
    EXPECT_EQ(Pc.CursorEnd, 0);
    EXPECT_EQ(LastDrive, 'C');
    for (int offset : {0, 1, 3999, 32767, 65535}) EXPECT_EQ(Pc.VideoMemory[offset], 0) << offset;
}

TEST_F(StartUpTest, SavesMode3WhenStartedInAGraphicsMode) {
    SetVideoMode(0x13);
    RunStartUp();
    EXPECT_EQ(SavedVideoMode, 3);
    SetVideoMode(1);  // a 40-column text mode is kept
    SimZeroSystemState();
    RunStartUp();
    EXPECT_EQ(SavedVideoMode, 1);
}

TEST_F(StartUpTest, TakesTheConsoleAttributeFromTheCellUnderTheCursorWithoutBlink) {
    Pc.VideoMemory[2 * (80 * 3 + 5) + 1] = 0x9E;
    Pc.CursorColumn = 5;
    Pc.CursorRow = 3;
    StartConsole();
    EXPECT_EQ(CurrentAttribute, 0x1E);
}

struct DriveCase {
    const char* Present;   // letters from C: on that answer
    const char* NotReady;  // letters that are there without a medium
    char LastDrive;
};

const DriveCase DriveCases[] = {
    {"", "", 'B'},    {"C", "", 'C'},   {"CDF", "", 'D'},
    {"CDE", "", 'E'}, {"CE", "D", 'C'}, {"CDEFGHIJKLMNOPQRSTUVWXYZ", "", 'Z'},
};

class DriveProbe : public StartUpTest, public ::testing::WithParamInterface<DriveCase> {};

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
    EXPECT_EQ(LastDrive, c.LastDrive);
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveProbe, ::testing::ValuesIn(DriveCases),
                         [](const ::testing::TestParamInfo<DriveCase>& info) {
                             return CaseName(info.index, std::string("present_") + info.param.Present + "_not_ready_" +
                                                             info.param.NotReady);
                         });

TEST_F(StartUpTest, CountsADriveReporting0BytesAsAbsent) {
    SimSetDrive('D', SimDrivePresent, 0);
    RunStartUp();
    EXPECT_EQ(LastDrive, 'C');
}

struct MaskCase {
    const char* Argument;
    const char* FileMask;
    const char* Directory;  // current directory after start-up
};

// C:\WORK holds A.ANS, B.ANS, the directory ART with ONE.ANS, TWO.ANS, and the
// hidden file SECRET.ANS; the program starts in C:\WORK.
const MaskCase MaskCases[] = {
    {"", "*.*", "C:\\WORK"},
    {"C:\\WORK\\ART\\*.ANS", "*.ANS", "C:\\WORK\\ART"},
    {"ART\\*.*", "*.*", "C:\\WORK\\ART"},
    {"PIC.ANS", "PIC.ANS", "C:\\WORK"},
    {"SECRET.ANS", "SECRET.ANS", "C:\\WORK"},
    {"ART", "ART.*", "C:\\WORK"},
    {"ART\\", "*.*", "C:\\WORK\\ART"},
    {"..", "*..", "C:\\WORK"},
    {"*.ANS", "*.ANS", "C:\\WORK"},
    {"D:", "*.*", "D:\\GAMES"},
    {"D:*.TXT", "*.TXT", "D:\\GAMES"},
    {"ART\\LONGERNAME.EXTRA", "LONGERNA.EXT", "C:\\WORK\\ART"},
    {"NOWHERE\\*.ANS", "*.ANS", "C:\\WORK"},
};

class ArgumentMask : public StartUpTest, public ::testing::WithParamInterface<MaskCase> {};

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
    EXPECT_EQ(Text(FileMask), c.FileMask);
    EXPECT_EQ(SimCurrentDirectory(), c.Directory);
}

INSTANTIATE_TEST_SUITE_P(AnyOtherArgument, ArgumentMask, ::testing::ValuesIn(MaskCases),
                         [](const ::testing::TestParamInfo<MaskCase>& info) {
                             return CaseName(info.index, info.param.Argument);
                         });

TEST_F(StartUpTest, LeavesTheFailedChangeOfAnUnusableDrivePending) {
    SimSetDrive('D', SimDriveNotReady);
    SimSetCommandLine(" Q:");
    RunStartUp();
    EXPECT_EQ(Text(FileMask), "*.*");
    EXPECT_EQ(PendingIoError(), DosInvalidDrive);
    SimSetCommandLine(" D:\\ART\\");
    RunStartUp();
    EXPECT_EQ(PendingIoError(), DosDriveNotReady);
}

TEST_F(StartUpTest, UsesOnlyTheFirstArgument) {
    SimAddFile("C:\\A.ANS", "a");
    SimAddFile("C:\\B.ANS", "b");
    SimSetCommandLine("  \tNONE.ANS  B.ANS ");
    RunStartUp();
    EXPECT_EQ(Text(FileMask), "NONE.ANS");
}

// The argument names exactly one file: it is viewed, and the program ends after
// Esc with exit code 0 without ever building the catalogue or showing the browser.
struct SingleFileCase {
    const char* Argument;
    const char* Shown;  // row 1 of the picture
};

const SingleFileCase SingleFileCases[] = {
    {"PIC.ANS", "picture"},
    {"pic.ans", "picture"},
    {"ART\\DEEP\\INNER.ANS", "inner"},
    {"C:\\WORK\\ART\\DEEP\\INNER.ANS", "inner"},
    {"ART\\DEEP\\*.ANS", "inner"},  // a pattern with one match views the match
    {"P*.*", "picture"},
    {"ART\\DEEP\\INNER.AN?", "inner"},
};

class SingleFile : public StartUpTest, public ::testing::WithParamInterface<SingleFileCase> {};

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
    EXPECT_EQ(EntryCount, 0);
    EXPECT_EQ(SimCurrentDirectory(), "C:\\WORK");
}

INSTANTIATE_TEST_SUITE_P(Arguments, SingleFile, ::testing::ValuesIn(SingleFileCases),
                         [](const ::testing::TestParamInfo<SingleFileCase>& info) {
                             return CaseName(info.index, info.param.Argument);
                         });

TEST_F(StartUpTest, ShutsDownWithTheStartModeDirectoryAndAVisibleCursor) {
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

class CtrlBreak : public StartUpTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(CtrlBreak, EndsWith255AndPutsTheScreenAndDirectoryBack) {
    const BreakCase& c = GetParam();
    SetVideoMode(0x13);
    std::string tall;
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
    EXPECT_EQ(Pc.CursorStart, 7);
    EXPECT_EQ(Pc.CursorEnd, 8);
    EXPECT_EQ(SimRowText(1, 1, 2), "^C");
    EXPECT_EQ(Pc.CursorRow, 1);
    EXPECT_EQ(Pc.CursorColumn, 0);
    EXPECT_EQ(Pc.KeyHead, Pc.KeyTail);  // the key buffer was emptied
}

INSTANTIATE_TEST_SUITE_P(Anywhere, CtrlBreak, ::testing::ValuesIn(BreakCases),
                         [](const ::testing::TestParamInfo<BreakCase>& info) {
                             return CaseName(info.index, info.param.Where);
                         });

}  // namespace
