// Loading a picture: which bytes of a file reach the interpreter, piece by piece.

#include "support/system_test.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "viewer/picture.h"

namespace {

class Loading : public SystemTest {
  protected:
    // Loads bytes as the file C:\PIC.ANS, the current directory being C:\.
    void Load(const std::string& bytes) {
        SimAddFile("C:\\PIC.ANS", bytes);
        LoadPicture("PIC.ANS");
    }
};

struct PieceCase {
    const char* Name;
    std::string File;
    int MaxRow;
    std::vector<std::pair<int, std::string>> Rows;  // row, its text from column 1
};

// clang-format off
const PieceCase PieceCases[] = {
    {"an empty file draws nothing", "", 0, {{1, std::string(1, '\0')}}},
    {"a file starting with 1Ah draws nothing", "\x1a" "AB", 0, {{1, std::string(1, '\0')}}},
    {"the viewer consumes line ends, an empty line's CR LF reaches the interpreter", "A\r\n\r\nB\r\n", 3,
     {{1, std::string("A\0", 2)}, {2, std::string(1, '\0')}, {3, std::string("B\0", 2)}}},
    {"reading ends at the first 1Ah", "AB\x1a" "CD", 1, {{1, std::string("AB\0\0", 4)}}},
    {"LF-only lines go to the interpreter whole", "AB\nCD\n", 3,
     {{1, std::string("AB\0", 3)}, {2, std::string("\0\0CD", 4)}}},
    {"0Ch never reaches the interpreter", "A\fB\f", 1, {{1, std::string("AB\0", 3)}}},
    {"a CR without LF is a line end", "A\rB", 2, {{1, std::string("A\0", 2)}, {2, std::string("B\0", 2)}}},
    {"a CR at the start of the file is fed, its LF too", "\r\nA", 2, {{2, std::string("A\0", 2)}}},
    {"the line end keeps the colours", "\x1b[1;44mA\r\nB", 2, {{2, "B"}}},
    {"a SAUCE trailer behind 1Ah is never drawn", "PIC\x1aSAUCE00", 1, {{1, std::string("PIC\0", 4)}}},
};
// clang-format on

class PieceRules : public Loading, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(PieceRules, DecideWhatIsDrawn) {
    const PieceCase& c = GetParam();
    Load(c.File);
    EXPECT_EQ(MaxRow, c.MaxRow);
    for (const auto& row : c.Rows) {
        EXPECT_EQ(SimRowText(row.first, 1, static_cast<int>(row.second.size())), row.second) << "row " << row.first;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PieceRules, ::testing::ValuesIn(PieceCases),
                         [](const ::testing::TestParamInfo<PieceCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

TEST_F(Loading, KeepsTheColoursAcrossALineEnd) {
    Load("\x1b[1;44mA\r\nB");
    EXPECT_EQ(SimAttr(1, 1), 0x1F);
    EXPECT_EQ(SimAttr(1, 2), 0x1F);  // the viewer's own line end leaves the background
}

TEST_F(Loading, StartsEveryPictureInLightGreyOnBlackAtTheTop) {
    CurrentAttribute = 0xCE;
    CursorTo(40, 40);
    MaxRow = 77;
    Load("X");
    EXPECT_EQ(SimAttr(1, 1), 0x07);
    EXPECT_EQ(MaxRow, 1);
}

// A run without a space, an "m" or a line end keeps its first 255 bytes.
TEST_F(Loading, CutsAPieceAt255Bytes) {
    Load(Repeat('x', 300) + "\r\nY");
    // 255 x fill rows 1-3 and 15 cells of row 4; the rest of the run is dropped.
    EXPECT_EQ(SimRowText(4, 1, 16), Repeat('x', 15) + std::string(1, '\0'));
    EXPECT_EQ(SimChar(1, 5), 'Y');
    EXPECT_EQ(MaxRow, 5);
}

TEST_F(Loading, EndsPiecesAfterASpaceOrAnM) {
    Load(Repeat('x', 200) + "m" + Repeat('y', 200) + " " + Repeat('z', 200) + "\r\n");
    // 602 bytes in three pieces: nothing is dropped.
    EXPECT_EQ(SimChar(42, 8), 'z');  // byte 602 at 7 x 80 + 42
    EXPECT_EQ(SimChar(43, 8), 0);
}

TEST_F(Loading, StopsAtThePieceBoundaryWhereThePictureReaches255Rows) {
    std::string file;
    for (int i = 0; i < 254; i++) file += "L\r\n";
    file += Repeat('w', 240) + "\r\n" + "after\r\n";
    Load(file);
    // The 255th line is completed: three rows and a wrap take MaxRow to 258.
    EXPECT_EQ(MaxRow, 258);
    EXPECT_EQ(SimChar(80, 257), 'w');
    EXPECT_EQ(SimChar(1, 258), 0);
    EXPECT_EQ(SimChar(1, 259), 0);
}

TEST_F(Loading, StopsAfterThe255thRowOfOrdinaryLines) {
    std::string file;
    for (int i = 1; i <= 300; i++) file += "row " + std::to_string(i) + "\r\n";
    Load(file);
    // The piece "row " of line 255 reaches row 255; loading stops behind it.
    EXPECT_EQ(MaxRow, 255);
    EXPECT_EQ(SimRowText(254, 1, 7), "row 254");
    EXPECT_EQ(SimRowText(255, 1, 5), std::string("row \0", 5));
    EXPECT_EQ(SimChar(1, 256), 0);
}

TEST_F(Loading, CarriesAnOpenSequenceAndTheSavedCursorToTheNextPicture) {
    Load("A\x1b[s\x1b[1;3");
    SimAddFile("C:\\TWO.ANS", "1mX\x1b[u");
    LoadPicture("TWO.ANS");
    EXPECT_EQ(SimChar(1, 1), 'X');
    EXPECT_EQ(SimAttr(1, 1), 0x0C);  // ESC [ 1 ; 3 + 1 m: bright red
    EXPECT_EQ(CursorColumn, 2);      // restored to where the first picture saved it
}

TEST_F(Loading, ReadsTheFileReadOnlyAndClosesIt) {
    Load("A");
    ASSERT_EQ(SimOpens().size(), 1u);
    EXPECT_EQ(SimOpens()[0].Access, ReadOnlyAccess);
    EXPECT_EQ(SimOpenHandles(), 0);
    EXPECT_EQ(PendingIoError(), 0);
}

TEST_F(Loading, ShowsAReadOnlyFile) {
    SimAddFile("C:\\RO.ANS", "RO", AttrReadOnly);
    LoadPicture("RO.ANS");
    EXPECT_EQ(SimRowText(1, 1, 2), "RO");
}

TEST_F(Loading, LeavesAnEmptyPictureAnd103WhenTheFileCannotBeOpened) {
    LoadPicture("NONE.ANS");
    EXPECT_EQ(MaxRow, 0);
    EXPECT_EQ(PendingIoError(), DosFileNotOpen);  // the close of the unopened reader
}

TEST_F(Loading, DrawsNothingWhileAnEarlierErrorIsPendingAndKeepsIt) {
    SimAddFile("C:\\PIC.ANS", "A");
    OpenFile("MISSING", ReadOnlyAccess);  // leaves 2 pending
    LoadPicture("PIC.ANS");
    EXPECT_EQ(MaxRow, 0);
    EXPECT_EQ(SimChar(1, 1), 0);
    EXPECT_EQ(SimOpenHandles(), 0);
    EXPECT_EQ(PendingIoError(), DosFileNotFound);
}

TEST_F(Loading, KeepsWhatWasFedWhenAReadFailsPartWay) {
    std::string file;
    for (int i = 0; i < 20; i++) file += "line" + std::to_string(i) + "\r\n";
    SimAddFile("C:\\BAD.ANS", file);
    SimFailRead("C:\\BAD.ANS", 30, 128);  // 30: read fault, after the first block
    LoadPicture("BAD.ANS");
    EXPECT_EQ(SimRowText(1, 1, 5), "line0");
    EXPECT_GE(MaxRow, 10);
    EXPECT_LT(MaxRow, 20);
    EXPECT_EQ(SimOpenHandles(), 0);
    EXPECT_EQ(PendingIoError(), 30);
}

}  // namespace
