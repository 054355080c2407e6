// DOS's view of names, and the handles and seeks every emulated disk shares.

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "platform/emulated/dos_disk.h"
#include "platform/emulated/dos_names.h"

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
        {10, -129, 0, 0, 0xFFFFFF7F},  // from the start: a position past 2 GB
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

}  // namespace
