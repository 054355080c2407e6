// DOS's view of names, the handles and seeks every emulated disk shares, and the
// simulated PC's searches, which stand in for DOS's.

#include "support/system_test.h"
#include "platform/dos_files.h"
#include "platform/emulated/dos_disk.h"
#include "platform/emulated/dos_names.h"
#include "platform/machine.h"

namespace {

struct PatternCase {
    const char* Pattern;
    const char* Name;
    bool Matches;
};

const PatternCase PatternCases[] = {
    {"*.*", "PIC.ANS", true},     {"*.*", "README", true},      {"*.*", "..", true},
    {"*", "README", true},        {"*", "PIC.ANS", false},      {"*.ANS", "PIC.ANS", true},
    {"*.ANS", "README", false},   {"*.ANS", ".", false},        {"P?C.ANS", "PIC.ANS", true},
    {"P?C.ANS", "PC.ANS", false}, {"????.*", "PIC.ANS", true},  {"ART.*", "ART", true},
    {"ART.*", "ART.ANS", true},   {"ART.*", "ARTS.ANS", false}, {"*..", "README", true},
    {"*..", "PIC.ANS", false},    {"PIC", "PIC", true},         {"PIC", "PIC.ANS", false},
    {"pic.ans", "PIC.ANS", true}, {"*A.ANS", "PIC.ANS", true},  {"LONGFILENAME.ANSI", "LONGFILE.ANS", true},
    {"*.A*", "PIC.ANS", true},    {"*.A*", "PIC.BIN", false},   {"?.*", "AB", false},
};

TEST(DosNames, MatchPatternsFieldByFieldAsDosDoes) {
    for (const PatternCase& c : PatternCases) {
        EXPECT_EQ(MatchesPattern(c.Name, c.Pattern), c.Matches) << c.Pattern << " against " << c.Name;
    }
}

TEST(DosNames, KnowShortNamesAndCutComponentsTo83) {
    for (const char* name : {"PIC.ANS", "README", "A", "12345678.123", "!#$%&'().@^_", "~1.X"}) {
        EXPECT_TRUE(IsShortName(name)) << name;
    }
    for (const char* name : {"pic.ans", "LONGFILENAME", "A.ANSI", ".ANS", "A.", "A B", "A+B", "A.B.C", ""}) {
        EXPECT_FALSE(IsShortName(name)) << name;
    }
    char stored[13];
    ToStoredName("LongFileName.ansi", stored);
    EXPECT_STREQ(stored, "LONGFILE.ANS");
    ToStoredName("..", stored);
    EXPECT_STREQ(stored, "..");
}

// The handles and seeks every disk of the emulated machines shares.
TEST(DosDisk, HandsOutTheLowestFreeHandleFrom5AndRefusesOthers) {
    static HandleTable<int> handles;  // zeroed, as a disk's table starts
    uint16_t handle = 0;
    for (int i = 0; i < 15; i++) {
        ASSERT_EQ(handles.Open(i, handle), 0);
        EXPECT_EQ(handle, 5 + i);
    }
    EXPECT_FALSE(handles.HasRoom());
    EXPECT_EQ(handles.Open(99, handle), DosTooManyOpenFiles);
    EXPECT_EQ(handles.Close(7), 0);
    EXPECT_EQ(handles.Close(7), DosInvalidHandle);
    EXPECT_EQ(handles.Close(3), DosInvalidHandle);  // a standard device, never a file
    EXPECT_EQ(handles.Find(20), nullptr);
    ASSERT_EQ(handles.Open(42, handle), 0);
    EXPECT_EQ(handle, 7);
    EXPECT_EQ(*handles.Find(7), 42);
    EXPECT_EQ(handles.OpenCount(), 15);
}

TEST(DosDisk, SeeksFromTheStartThePositionOrTheEnd) {
    const struct {
        uint32_t Position;
        int32_t Offset;
        uint8_t Origin;
        uint8_t Code;
        uint32_t After;
    } cases[] = {
        {10, 20, 0, 0, 20},
        {10, 5, 1, 0, 15},
        {10, -20, 2, 0, 80},
        {10, 500, 2, 0, 600},
        {10, -11, 1, DosSeekError, 10},
        {10, -101, 2, DosSeekError, 10},
        {10, 0, 3, DosInvalidFunction, 10},
    };
    for (const auto& c : cases) {
        uint32_t position = c.Position;
        EXPECT_EQ(SeekPosition(position, 100, c.Offset, c.Origin), c.Code) << c.Offset << " from " << int(c.Origin);
        EXPECT_EQ(position, c.After) << c.Offset << " from " << int(c.Origin);
    }
}

class SimSearch : public SystemTest {
  protected:
    std::vector<std::string> Find(const char* pattern, uint8_t mask) {
        std::vector<std::string> found;
        for (FindFirstMatch(pattern, mask); LastFindError == 0; FindNextMatch()) found.push_back(SearchRecord.Name);
        return found;
    }
};

TEST_F(SimSearch, SelectsEntriesByTheirAttributesAndTheMask) {
    SimAddDirectory("C:\\SUB\\DIR");
    SimAddFile("C:\\SUB\\FILE.ANS", "f");
    SimAddFile("C:\\SUB\\RO.ANS", "r", AttrReadOnly);
    SimAddFile("C:\\SUB\\HID.ANS", "h", AttrHidden);
    SimAddFile("C:\\SUB\\SYS.ANS", "s", AttrSystem);
    SimSetCurrentDirectory("C:\\SUB");
    EXPECT_EQ(Find("*.*", AttrReadOnly), (std::vector<std::string>{"FILE.ANS", "RO.ANS"}));
    EXPECT_EQ(Find("*.*", AttrDirectory), (std::vector<std::string>{".", "..", "DIR", "FILE.ANS", "RO.ANS"}));
    EXPECT_EQ(Find("*.*", AttrHidden), (std::vector<std::string>{"FILE.ANS", "RO.ANS", "HID.ANS"}));
    EXPECT_EQ(Find("C:\\*.*", AttrDirectory), (std::vector<std::string>{"SUB"}));  // a root has no dots
    EXPECT_EQ(LastFindError, DosNoMoreFiles);
    EXPECT_EQ(Find("NOWHERE\\*.*", AttrDirectory), std::vector<std::string>{});
    EXPECT_EQ(LastFindError, DosPathNotFound);
}

TEST_F(SimSearch, KeepsInterleavedSearchesApart) {
    SimAddFile("C:\\A\\1", "");
    SimAddFile("C:\\A\\2", "");
    SimAddFile("C:\\B\\3", "");
    FindFirstMatch("A\\*.*", AttrReadOnly);
    DosSearchRecord first = SearchRecord;
    FindFirstMatch("B\\*.*", AttrReadOnly);
    EXPECT_STREQ(SearchRecord.Name, "3");
    SearchRecord = first;
    FindNextMatch();
    EXPECT_STREQ(SearchRecord.Name, "2");
}

using SimDiskMark = SystemTest;

// What a run may do to a marked disk is undone by the rewind, and only that: the
// files made before the mark stay, those made after go, names and all.
TEST_F(SimDiskMark, RewindPutsBackTheMarkedDiskAndDropsWhatCameAfter) {
    EXPECT_FALSE(SimRewindDisks());  // no mark yet: an empty disk
    SimAddFile("C:\\ART\\PIC.ANS", "picture");
    SimSetDrive('D', SimDrivePresent);
    SimSetCurrentDirectory("C:\\ART");
    SimMarkDisks();
    std::string marked = SimDiskState();

    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run);
        SimAddFile("C:\\ART\\NEW.ANS", "new");
        SimAddFile("C:\\LATER\\DEEP.ANS", "deep");
        SimSetCommandLine(" NEW.ANS");
        uint16_t handle = 0;
        EXPECT_EQ(DosOpen("PIC.ANS", 0, handle), 0);
        EXPECT_EQ(DosChangeDirectory("\\LATER"), 0);
        DosSelectDrive(3);
        EXPECT_NE(SimDiskState(), marked);

        EXPECT_TRUE(SimRewindDisks());
        EXPECT_EQ(SimDiskState(), marked);
        EXPECT_EQ(SimOpenHandles(), 0);
        EXPECT_EQ(DosCurrentDrive(), 2);
        EXPECT_NE(DosOpen("NEW.ANS", 0, handle), 0);
        EXPECT_EQ(DosOpen("PIC.ANS", 0, handle), 0);
        EXPECT_TRUE(SimRewindDisks());
    }
    ResetSimDisks();
    EXPECT_FALSE(SimRewindDisks());  // the reset took the mark away
}

}  // namespace
