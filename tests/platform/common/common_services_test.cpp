// The platform services every provider shares: texts, the command line, the
// pending I/O error, files, the drive-letter rule, the console, keys and speaker.

#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "tests/support/system_test.h"

namespace {

using Texts = SystemTest;

TEST_F(Texts, AssignAppendAndCompareByTheirRules) {
    BoundedText<5> t;
    AssignText(t, "longer text");
    EXPECT_EQ(Text(t), "longe");
    AssignText(t, "ab");
    AppendText(t, "cdefg");
    EXPECT_EQ(Text(t), "abcde");
    AppendByte(t, 'z');
    EXPECT_EQ(Text(t), "abcde");
    EXPECT_LT(CompareText("AB", "ABC"), 0);
    EXPECT_GT(CompareText("B", "ABC"), 0);
    EXPECT_LT(CompareText("..", "0"), 0);
    EXPECT_LT(CompareText("Z", "_"), 0);
    EXPECT_GT(CompareText("\xE0", "z"), 0);  // unsigned bytes
    EXPECT_EQ(CompareText("SAME", "SAME"), 0);
    EXPECT_TRUE(SameText("*", "*"));
    EXPECT_FALSE(SameText("*", "**"));
}

struct SplitCase {
    const char* Path;
    const char* Directory;
    const char* Name;
    const char* Extension;
};

const SplitCase SplitCases[] = {
    {"", "", "", ""},
    {"PIC.ANS", "", "PIC", ".ANS"},
    {"C:\\ART\\*.ANS", "C:\\ART\\", "*", ".ANS"},
    {"D:", "D:", "", ""},
    {"D:PIC", "D:", "PIC", ""},
    {"..", "", "", ".."},
    {"ART\\", "ART\\", "", ""},
    {"A.B.C", "", "A", ".B.C"},
    {"LONGFILENAME.TEXT", "", "LONGFILE", ".TEX"},
    {"DIR.X\\NAME", "DIR.X\\", "NAME", ""},
};

TEST_F(Texts, SplitPathCutsAtTheLastSeparatorAndTheFirstDotAfterIt) {
    for (const SplitCase& c : SplitCases) {
        BoundedText<67> directory;
        BoundedText<8> name;
        BoundedText<4> extension;
        SplitPath(c.Path, directory, name, extension);
        EXPECT_EQ(Text(directory), c.Directory) << c.Path;
        EXPECT_EQ(Text(name), c.Name) << c.Path;
        EXPECT_EQ(Text(extension), c.Extension) << c.Path;
    }
    BoundedText<67> directory;
    BoundedText<8> name;
    BoundedText<4> extension;
    std::string deep = std::string(70, 'D') + "\\X";
    SplitPath(TextRef(reinterpret_cast<const uint8_t*>(deep.data()), static_cast<uint8_t>(deep.size())), directory,
              name, extension);
    EXPECT_EQ(directory.Length, 67);
}

TEST_F(Texts, ArgumentsAreRunsAboveBlank) {
    SimSetCommandLine(" \t first  \"two words\"\x01third ");
    EXPECT_EQ(ArgumentCount(), 4);
    BoundedText<255> argument;
    ArgumentText(1, argument);
    EXPECT_EQ(Text(argument), "first");
    ArgumentText(2, argument);
    EXPECT_EQ(Text(argument), "\"two");
    ArgumentText(4, argument);
    EXPECT_EQ(Text(argument), "third");
    ArgumentText(5, argument);
    EXPECT_EQ(Text(argument), "");
    SimSetCommandLine("");
    EXPECT_EQ(ArgumentCount(), 0);
}

using PendingError = SystemTest;

TEST_F(PendingError, AFailureReplacesItSuccessLeavesItOnlyTheQueryClearsIt) {
    SimAddFile("C:\\A.ANS", "abc");
    EXPECT_FALSE(IoErrorPending());
    EXPECT_EQ(OpenFile("NONE", FileAccess::ReadOnly), NoFile);
    EXPECT_TRUE(IoErrorPending());
    FileHandle file = OpenFile("A.ANS", FileAccess::ReadOnly);  // success leaves the 2
    EXPECT_NE(file, NoFile);
    ChangeDirectory("NOWHERE");  // 3 replaces it
    CloseFile(file);
    EXPECT_EQ(PendingIoError(), DosPathNotFound);
    EXPECT_EQ(PendingIoError(), 0);
}

TEST_F(PendingError, FilesReportShortReadsUnopenedHandlesAndKeepThePosition) {
    SimAddFile("C:\\A.ANS", "abcdef");
    FileHandle file = OpenFile("A.ANS", FileAccess::ReadOnly);
    uint8_t buffer[8];
    EXPECT_EQ(ReadBytes(file, buffer, 2, ShortRead::IsError), 2);
    EXPECT_EQ(FileLength(file), 6u);
    EXPECT_EQ(ReadBytes(file, buffer, 8, ShortRead::Counted), 4);  // read on from byte 2
    EXPECT_EQ(buffer[0], 'c');
    EXPECT_EQ(PendingIoError(), 0);
    SeekTo(file, 1);
    EXPECT_EQ(ReadBytes(file, buffer, 8, ShortRead::IsError), 5);
    EXPECT_EQ(PendingIoError(), DosShortRead);
    CloseFile(file);
    CloseFile(NoFile);
    EXPECT_EQ(PendingIoError(), DosFileNotOpen);
    EXPECT_EQ(ReadBytes(NoFile, buffer, 1, ShortRead::Counted), 0);
    EXPECT_EQ(PendingIoError(), DosFileNotOpen);
    EXPECT_EQ(OpenFile("C:\\", FileAccess::ReadOnly), NoFile);
    EXPECT_EQ(PendingIoError(), DosAccessDenied);
}

TEST_F(PendingError, OpenForWritingFailsOnReadOnlyFilesAndMedia) {
    SimAddFile("C:\\RO.ANS", "r", AttrReadOnly);
    SimAddFile("C:\\RW.ANS", "w");
    EXPECT_EQ(OpenFile("RO.ANS", FileAccess::ReadWrite), NoFile);
    EXPECT_EQ(PendingIoError(), DosAccessDenied);
    FileHandle file = OpenFile("RO.ANS", FileAccess::ReadOnly);
    EXPECT_NE(file, NoFile);
    CloseFile(file);
    SimSetReadOnlyMedium('C', true);
    EXPECT_EQ(OpenFile("RW.ANS", FileAccess::ReadWrite), NoFile);
    EXPECT_EQ(PendingIoError(), DosAccessDenied);
}

struct ChangeCase {
    const char* Name;
    const char* Text;
    const char* Directory;  // current drive and directory afterwards
    uint8_t Pending;
};

// Start: C:\WORK current; D: present at D:\GAMES; E: without a medium.
const ChangeCase ChangeCases[] = {
    {"no text stays where it is", "", "C:\\WORK", 0},
    {"a name goes down from the current directory", "ART", "C:\\WORK\\ART", 0},
    {"a backslash goes to the root", "\\", "C:\\", 0},
    {"two dots go up", "..", "C:\\", 0},
    {"a drive letter in lower case selects that drive", "d:", "D:\\GAMES", 0},
    {"a drive and a backslash go to its root", "D:\\", "D:\\", 0},
    {"a drive and two dots go up on that drive", "D:..", "D:\\", 0},
    {"a drive and a name go down from its current directory", "C:ART", "C:\\WORK\\ART", 0},
    {"an absent drive is refused", "Q:", "C:\\WORK", DosInvalidDrive},
    {"a path on an absent drive is refused", "Q:\\X", "C:\\WORK", DosInvalidDrive},
    {"a missing directory is refused", "NOWHERE", "C:\\WORK", DosPathNotFound},
    {"a missing directory on another drive leaves that drive selected", "D:\\NOWHERE", "D:\\GAMES", DosPathNotFound},
    {"a drive without a medium is selected", "E:", "E:\\", 0},
    {"a path on a drive without a medium is not ready", "E:\\X", "E:\\", DosDriveNotReady},
};

class DirectoryChange : public SystemTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(DirectoryChange, SelectsTheDriveFirst) {
    const ChangeCase& c = GetParam();
    SimAddDirectory("C:\\WORK\\ART");
    SimSetDrive('D', SimDrivePresent);
    SimAddDirectory("D:\\GAMES");
    SimSetCurrentDirectory("D:\\GAMES");
    SimSetDrive('E', SimDriveNotReady);
    SimSetCurrentDirectory("C:\\WORK");
    ChangeDirectory(c.Text);
    EXPECT_EQ(SimCurrentDirectory(), c.Directory);
    EXPECT_EQ(PendingIoError(), c.Pending);
}

INSTANTIATE_TEST_SUITE_P(Texts, DirectoryChange, ::testing::ValuesIn(ChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return CaseName(info.param.Name); });

TEST_F(PendingError, CurrentDirectoryIsDriveColonBackslashPath) {
    SimAddDirectory("C:\\WORK\\ART");
    SimSetCurrentDirectory("C:\\WORK\\ART");
    BoundedText<79> path;
    GetCurrentDirectory(0, path);
    EXPECT_EQ(Text(path), "C:\\WORK\\ART");
    GetCurrentDirectory(3, path);
    EXPECT_EQ(Text(path), "C:\\WORK\\ART");
    SimSetDrive('E', SimDriveNotReady);
    GetCurrentDirectory(5, path);
    EXPECT_EQ(Text(path), "E:\\");  // DOS failed: only the three characters
    EXPECT_EQ(DriveCapacity(5), -1);
    EXPECT_EQ(DriveCapacity(1), -1);
    EXPECT_GT(DriveCapacity(0), 0);
}

using Console = SystemTest;

TEST_F(Console, WritesTextWithControlCharactersWrapAndScroll) {
    CurrentAttribute = 0x1E;
    MoveConsoleCursor(79, 1);
    WriteConsoleText("ab\r\ncd\bX");
    EXPECT_EQ(SimChar(79, 1), 'a');
    EXPECT_EQ(SimChar(80, 1), 'b');
    EXPECT_EQ(SimChar(1, 3), 'c');  // b wrapped to row 2 first, then CR LF
    EXPECT_EQ(SimChar(2, 3), 'X');  // BS steps back over d without blanking it
    EXPECT_EQ(SimAttr(2, 3), 0x1E);
    MoveConsoleCursor(1, 25);
    WriteConsoleText("bottom\nnext");
    EXPECT_EQ(SimRowText(24, 1, 6), "bottom");  // scrolled up one row
    EXPECT_EQ(SimRowText(25, 7, 10), "next");
    EXPECT_EQ(SimChar(1, 25), ' ');
    EXPECT_EQ(SimAttr(1, 25), 0x1E);  // the new row is blank in the current colours
    EXPECT_EQ(SimChar(1, 2), 'c');    // everything moved up
}

TEST_F(Console, WritesNothingWhileAnErrorIsPending) {
    OpenFile("NONE", FileAccess::ReadOnly);
    MoveConsoleCursor(1, 1);
    WriteConsoleText("hidden");
    WriteConsoleGlyphs("hidden");
    EXPECT_EQ(SimChar(1, 1), 0);
    DiscardPendingIoError();
    WriteConsoleText("shown");
    EXPECT_EQ(SimRowText(1, 1, 5), "shown");
}

TEST_F(Console, BeepsForBelButGlyphsShowEveryByte) {
    MoveConsoleCursor(1, 1);
    WriteConsoleText("\a");
    EXPECT_TRUE(BellSounding());
    EXPECT_TRUE(SimPauses().empty());
    EXPECT_EQ(SimChar(1, 1), 0);
    size_t writes = SimPortWrites().size();
    WriteConsoleGlyphs("\a\b\r\n");
    EXPECT_EQ(SimRowText(1, 1, 4), "\a\b\r\n");
    EXPECT_EQ(Pc.CursorColumn, 4);
    EXPECT_EQ(SimPortWrites().size(), writes);
}

TEST_F(Console, IgnoresCursorMovesOutsideTheScreenAndClearsIt) {
    MoveConsoleCursor(5, 5);
    MoveConsoleCursor(81, 1);
    MoveConsoleCursor(1, 26);
    MoveConsoleCursor(0, 3);
    EXPECT_EQ(Pc.CursorColumn, 4);
    EXPECT_EQ(Pc.CursorRow, 4);
    CurrentAttribute = 0x4F;
    Pc.VideoMemory[4000] = 'k';
    ClearConsoleWindow();
    EXPECT_EQ(SimChar(80, 25), ' ');
    EXPECT_EQ(SimAttr(1, 1), 0x4F);
    EXPECT_EQ(Pc.VideoMemory[4000], 'k');  // row 26 is not the console's
    EXPECT_EQ(Pc.CursorColumn, 0);
}

TEST_F(Console, ColourOperations) {
    const struct {
        uint8_t Before;
        void (*Operation)();
        uint8_t After;
    } cases[] = {
        {0x00, [] { SetForeground(15); }, 0x0F}, {0x70, [] { SetForeground(0x1C); }, 0xFC},
        {0xF7, [] { SetForeground(2); }, 0x72},  {0x8F, [] { SetBackground(0x0E); }, 0xEF},
        {0x7F, [] { ClearIntensity(); }, 0x77},  {0x10, [] { SetIntensity(); }, 0x18},
    };
    for (const auto& c : cases) {
        CurrentAttribute = c.Before;
        c.Operation();
        EXPECT_EQ(CurrentAttribute, c.After) << int(c.Before);
    }
}

using Keys = SystemTest;

TEST_F(Keys, GiveExtendedKeysAsZeroThenTheScanCode) {
    SimKeys(0, {'a', 0, 72, SimEnter});
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKeyByte(), 'a');
    EXPECT_EQ(ReadKeyByte(), 0);
    EXPECT_TRUE(KeyWaiting());  // the scan code waits
    EXPECT_EQ(ReadKeyByte(), 72);
    EXPECT_EQ(ReadKeyByte(), 13);
    EXPECT_FALSE(KeyWaiting());
}

TEST_F(Keys, CtrlBreakEndsAtTheNextConsoleWriteToo) {
    SimKeys(0, {SimCtrlBreak});
    SimRun run = SimCall([] {
        StartConsole();
        KeyWaiting();
        WriteConsoleText("never");
    });
    EXPECT_EQ(run.ExitCode, 255);
    EXPECT_EQ(SimRowText(1, 1, 2), "^C");
}

using Speaker = SystemTest;

TEST_F(Speaker, ProgramsTheTimerOnlyWhenTheGateIsClosed) {
    StartTone(18);
    EXPECT_TRUE(SimPortWrites().empty());
    StartTone(1000);
    StartTone(500);  // the gate is open now: only the divisor changes
    StopTone();
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    for (const SimPortWrite& w : SimPortWrites()) writes.push_back({w.Port, w.Value});
    // 0x1234DD / 1000 = 1193 = 0x04A9; 0x1234DD / 500 = 2386 = 0x0952.
    std::vector<std::pair<uint16_t, uint8_t>> expected = {{0x61, 0x03}, {0x43, 0xB6}, {0x42, 0xA9}, {0x42, 0x04},
                                                          {0x42, 0x52}, {0x42, 0x09}, {0x61, 0x00}};
    EXPECT_EQ(writes, expected);
}

}  // namespace
