// Loading a picture: which bytes of a file reach the interpreter, piece by piece.

#include "ansi/interpreter.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "tests/support/loading_rules.h"
#include "tests/support/system_test.h"
#include "viewer/text_reader.h"
#include "viewer/picture_formats.h"
#include "viewer/viewer.h"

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

// A file ending in the SAUCE record with the given comment count, as files from
// art packs often do: without the 1Ah the published layout puts before it.
std::string Record(int comments = 0) {
    std::string record = SauceRecord("Title", "Author");
    record[104] = static_cast<char>(comments);
    return record;
}
const std::string Comment = "COMNT" + std::string(64, 'c');

// clang-format off
const PieceCase PieceCases[] = {
    {"an empty file draws nothing", "", 0, {{1, std::string(1, '\0')}}},
    {"a file starting with 1Ah draws nothing", "\x1a" "AB", 0, {{1, std::string(1, '\0')}}},
    {"the viewer consumes line ends, an empty line's CR LF reaches the interpreter", "A\r\n\r\nB\r\n", 3,
     {{1, std::string("A\0", 2)}, {2, std::string(1, '\0')}, {3, std::string("B\0", 2)}}},
    {"reading ends at the first 1Ah", "AB\x1a" "CD", 1, {{1, std::string("AB\0\0", 4)}}},
    {"0Ch never reaches the interpreter", "A\fB\f", 1, {{1, std::string("AB\0", 3)}}},
    {"a CR without LF is a line end", "A\rB", 2, {{1, std::string("A\0", 2)}, {2, std::string("B\0", 2)}}},
    {"a CR at the start of the file is fed, its LF too", "\r\nA", 2, {{2, std::string("A\0", 2)}}},
    {"text after a coloured line starts the next row", "\x1b[1;44mA\r\nB", 2, {{2, "B"}}},
    {"a SAUCE trailer behind 1Ah is never drawn", "PIC\x1aSAUCE00", 1, {{1, std::string("PIC\0", 4)}}},
    {"a long run goes on in the next piece: no byte is lost", std::string(300, 'A') + "\r\nB", 5,
     {{4, std::string(60, 'A') + std::string(1, '\0')}, {5, std::string("B\0", 2)}}},
    {"a split is no line end", std::string(255, 'A') + "BC", 4, {{4, std::string(15, 'A') + "BC" + std::string(1, '\0')}}},
    {"a SAUCE record without 1Ah is never drawn", "PIC" + Record(), 1, {{1, std::string("PIC\0", 4)}}},
    {"nor the comment block it announces", "PIC" + Comment + Record(1), 1, {{1, std::string("PIC\0", 4)}}},
    {"a comment block announced but absent is text", "PIC" + std::string(69, 'x') + Record(1), 1,
     {{1, "PIC" + std::string(69, 'x') + std::string(1, '\0')}}},
    {"a record with 1Ah before it ends at the 1Ah", "PIC\x1a" + Comment + Record(1), 1, {{1, std::string("PIC\0", 4)}}},
    {"a record followed by a byte is text", "P" + Record() + "Z", 2, {{1, "PSAUCE00Title"}}},
    {"a file that is a record alone is text", Record(), 2, {{1, "SAUCE00Title"}}},
    {"LF-only lines end as CR LF lines do", "AB\nCD\n", 2,
     {{1, std::string("AB\0", 3)}, {2, std::string("CD\0", 3)}}},
    {"an LF-only empty line reaches the interpreter as CR LF", "A\n\nB\n", 3,
     {{1, std::string("A\0", 2)}, {2, std::string(1, '\0')}, {3, std::string("B\0", 2)}}},
    {"an LF after a piece that ended at a space", "A \nB", 2, {{2, std::string("B\0", 2)}}},
    {"a CR LF in an LF-only file is one line end", "A\nB\r\nC", 3, {{3, std::string("C\0", 2)}}},
    {"LFs after a first CR LF are ordinary bytes", "AB\r\nCD\nEF\n", 4,
     {{2, std::string("CD\0", 3)}, {3, std::string("\0\0EF\0", 5)}}},
    {"a file's first line end decides, even at its very start", "\nA\r\nB", 3,
     {{2, std::string("A\0", 2)}, {3, std::string("B\0", 2)}}},
};
// clang-format on

class PieceRules : public Loading, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(PieceRules, DecideWhatIsDrawn) {
    const PieceCase& c = GetParam();
    Load(c.File);
    EXPECT_EQ(Interpreter.MaxRow, c.MaxRow);
    for (const auto& row : c.Rows) {
        EXPECT_EQ(SimRowText(row.first, 1, static_cast<int>(row.second.size())), row.second) << "row " << row.first;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PieceRules, ::testing::ValuesIn(PieceCases),
                         [](const ::testing::TestParamInfo<PieceCase>& info) { return CaseName(info.param.Name); });

TEST_F(Loading, KeepsTheColoursAcrossALineEnd) {
    Load("\x1b[1;44mA\r\nB");
    EXPECT_EQ(SimAttr(1, 1), 0x1F);
    EXPECT_EQ(SimAttr(1, 2), 0x1F);  // the viewer's own line end leaves the background
}

TEST_F(Loading, StartsEveryPictureInLightGreyOnBlackAtTheTop) {
    CurrentAttribute = 0xCE;
    CursorTo(40, 40);
    Interpreter.MaxRow = 77;
    Load("X");
    EXPECT_EQ(SimAttr(1, 1), 0x07);
    EXPECT_EQ(Interpreter.MaxRow, 1);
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
    EXPECT_EQ(Interpreter.MaxRow, 258);
    EXPECT_EQ(SimChar(80, 257), 'w');
    EXPECT_EQ(SimChar(1, 258), 0);
    EXPECT_EQ(SimChar(1, 259), 0);
}

TEST_F(Loading, StopsAfterThe255thRowOfOrdinaryLines) {
    std::string file;
    for (int i = 1; i <= 300; i++) file += "row " + std::to_string(i) + "\r\n";
    Load(file);
    // The piece "row " of line 255 reaches row 255; loading stops behind it.
    EXPECT_EQ(Interpreter.MaxRow, 255);
    EXPECT_EQ(SimRowText(254, 1, 7), "row 254");
    EXPECT_EQ(SimRowText(255, 1, 5), std::string("row \0", 5));
    EXPECT_EQ(SimChar(1, 256), 0);
}

TEST_F(Loading, CarriesAnOpenSequenceAndTheSavedCursorToTheNextPicture) {
    Load("A\x1b[s\x1b[1;3");
    SimAddFile("C:\\TWO.ANS", "1mX\x1b[u");
    LoadPicture("TWO.ANS");
    EXPECT_EQ(SimChar(1, 1), 'X');
    EXPECT_EQ(SimAttr(1, 1), 0x0C);          // ESC [ 1 ; 3 + 1 m: bright red
    EXPECT_EQ(Interpreter.CursorColumn, 2);  // restored to where the first picture saved it
}

TEST_F(Loading, ReadsTheFileReadOnlyAndClosesIt) {
    Load("A");
    ASSERT_EQ(SimOpens().size(), 1u);
    EXPECT_EQ(SimOpens()[0].Access, static_cast<uint8_t>(FileAccess::ReadOnly));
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
    EXPECT_EQ(Interpreter.MaxRow, 0);
    EXPECT_EQ(PendingIoError(), DosFileNotOpen);  // the close of the unopened reader
}

TEST_F(Loading, DrawsNothingWhileAnEarlierErrorIsPendingAndKeepsIt) {
    SimAddFile("C:\\PIC.ANS", "A");
    OpenFile("MISSING", FileAccess::ReadOnly);  // leaves 2 pending
    LoadPicture("PIC.ANS");
    EXPECT_EQ(Interpreter.MaxRow, 0);
    EXPECT_EQ(SimChar(1, 1), 0);
    EXPECT_EQ(SimOpenHandles(), 0);
    EXPECT_EQ(PendingIoError(), DosFileNotFound);
}

TEST_F(Loading, KeepsWhatWasFedWhenAReadFailsPartWay) {
    std::string file;
    for (int i = 0; i < 200; i++) file += "line" + std::to_string(i) + "\r\n" + std::string(20, ' ');
    SimAddFile("C:\\BAD.ANS", file + Record());
    SimFailRead("C:\\BAD.ANS", 30, ReaderBlockSize);  // 30: read fault, after the first block
    LoadPicture("BAD.ANS");
    EXPECT_EQ(SimRowText(1, 1, 5), "line0");
    EXPECT_GE(Interpreter.MaxRow, 100);
    EXPECT_LT(Interpreter.MaxRow, 200);
    EXPECT_EQ(SimOpenHandles(), 0);
    EXPECT_EQ(PendingIoError(), 30);
}

// However a long run of bytes without a line end is cut into pieces, and wherever
// an escape sequence falls in it, the picture is the one the interpreter draws from
// the bytes fed whole.
TEST_F(Loading, DrawsALongRunAsTheInterpreterDrawsItWhereverItIsSplit) {
    for (size_t at : {size_t(0), size_t(100), size_t(250), size_t(251), size_t(254), size_t(255), size_t(256),
                      size_t(300), size_t(509), size_t(510), size_t(600)}) {
        std::string run = Repeat('x', at) + "\x1b[3;7H" + Repeat('y', 600 - at) + "\x1b[2;44" + Repeat('z', 100);
        SetUp();
        CurrentAttribute = 0x07;  // as a picture starts
        CursorTo(1, 1);
        Feed(run);
        std::string fed(reinterpret_cast<const char*>(Pc.VideoMemory), 160 * 30);
        uint16_t fedRows = Interpreter.MaxRow;
        SetUp();
        Load(run);
        EXPECT_TRUE(std::string(reinterpret_cast<const char*>(Pc.VideoMemory), 160 * 30) == fed)
            << "sequence at " << at;
        EXPECT_EQ(Interpreter.MaxRow, fedRows) << "sequence at " << at;
    }
}

// Rows of cells and colours are fed many pieces at a time; near the row limit,
// where a wrap decides whether the next piece is read at all, and where such a row
// stops inside a piece whose 255th byte ends it, the picture must be the one the
// pieces give when fed one by one as the rules say.
struct RowLimitCase {
    const char* Name;
    std::string Tail;  // after short lines up to 7 rows above the limit
    uint16_t Columns;  // the record's width on the full canvas; 0: the VGA's canvas
};

std::string Times(int n, const std::string& bytes) {
    std::string all;
    for (int i = 0; i < n; i++) all += bytes;
    return all;
}

const RowLimitCase RowLimitCases[] = {
    {"cells wrapping row after row", Times(12, Repeat('c', 77) + " m"), 0},
    {"a move to the last column and a cell, over and over", Times(40, "\x1b[78Cx "), 0},
    {"colours between the moves", Times(40, "\x1b[1;31m\x1b[77Cxy\x1b[0m "), 0},
    {"moves back and along the row", Times(30, "\x1b[5D\x1b[200Cab \x1b[79Cz "), 0},
    {"spaces", Repeat(' ', 900), 0},
    {"a canvas one column wide", Times(40, "ab m "), 1},
    {"a canvas three columns wide", Times(40, "\x1b[2Cx m"), 3},
    {"a saved cursor inside pieces that end at 255 bytes", Times(40, Repeat('c', 60) + "\x1b[s"), 0},
    {"tabs inside pieces that end at 255 bytes", Times(50, Repeat('c', 50) + "\t"), 0},
    // A row past 32767 is negative as CursorRow holds it, and past the limit as
    // MaxRow holds it: the piece that draws there is the last one read.
    {"a move to a row past 32767, then cells", "\x1b[99300H" + Times(20, "ab "), 80},
    {"a move to row 40000, then colours and cells", "\x1b[40000H" + Times(20, "\x1b[1;32mab "), 80},
    {"empty lines between rows of cells", Times(20, Repeat('c', 70) + "\r\n\r\n\r\n"), 0},
    {"0Ch among the cells of pieces that end at 255 bytes", "\f\fc\fcc" + Times(12, Repeat('c', 70) + "\f\x1b[5C\f\f"),
     0},
};

class RowLimit : public Loading, public ::testing::WithParamInterface<RowLimitCase> {
  protected:
    void Start(uint16_t columns) {
        SetUp();
        if (columns != 0) SimUseFullCanvas();
        OpenCanvas(columns);
    }
    // Loads the file on the canvas for columns, and feeds it as the rules say on
    // the same canvas: the same cells, cursor, height and attribute.
    void ExpectAsTheRulesSay(const std::string& file, uint16_t columns) {
        Start(columns);
        Load(file);
        std::string drawn = Drawn();
        int16_t column = Interpreter.CursorColumn, row = Interpreter.CursorRow;
        uint16_t maxRow = Interpreter.MaxRow;
        uint8_t attribute = CurrentAttribute;

        Start(columns);
        LoadAsTheRulesSay(file, TextEndOf(file), LoadingStopRow(), Canvas.ByteLimit);
        EXPECT_EQ(maxRow, Interpreter.MaxRow);
        EXPECT_EQ(column, Interpreter.CursorColumn);
        EXPECT_EQ(row, Interpreter.CursorRow);
        EXPECT_EQ(attribute, CurrentAttribute);
        EXPECT_TRUE(drawn == Drawn());
    }
    // The cells (character, attribute) of every row up to a few past the limit.
    std::string Drawn() {
        std::string cells;
        for (int row = 1; row <= Canvas.RowLimit + 5; row++) {
            for (int column = 1; column <= Canvas.Columns; column++) {
                cells += static_cast<char>(SimCanvasChar(column, row));
                cells += static_cast<char>(SimCanvasAttr(column, row));
            }
        }
        return cells;
    }
};

TEST_P(RowLimit, IsMetWhereThePiecesFedOneByOneMeetIt) {
    const RowLimitCase& c = GetParam();
    Start(c.Columns);
    std::string file = Times(Canvas.RowLimit - 7, "L\r\n") + c.Tail + "\r\nafter\r\n";
    if (c.Columns != 0) {
        file += "\x1a" + CharacterArtRecord("Narrow", c.Columns);
    }
    ExpectAsTheRulesSay(file, c.Columns);
}

INSTANTIATE_TEST_SUITE_P(Tails, RowLimit, ::testing::ValuesIn(RowLimitCases),
                         [](const ::testing::TestParamInfo<RowLimitCase>& info) { return CaseName(info.param.Name); });

// What the stretches take besides cells and sequences: an empty line (a piece
// that begins at a line end), 0Ch among the cells, a sequence cut by a stretch's
// 255-byte parts; and a line end where a block of the reader ends.
std::string BlockEndAt(size_t at, const std::string& tail) { return Repeat('b', at) + tail; }

const RowLimitCase StretchCases[] = {
    {"empty lines", "A\r\n\r\n\r\nB\r\n\r\n \x1b[1mC\r\n\r\n\r\n\r\n", 0},
    {"LF-only empty lines", "A\n\n\nB\n\nC D\n\n", 0},
    {"a CR alone, then an empty line", "A\rB\r\r\nC\r\n\r\rD", 0},
    {"0Ch alone, at a piece's start and among its cells", "\f\fA\fB \fC\f\r\n\f\r\n\f", 0},
    {"0Ch among 255-byte pieces", Repeat('c', 250) + "\f\f" + Repeat('d', 20) + "\f" + Repeat('e', 300), 0},
    {"0Ch where the 255th byte ends a piece", Repeat('c', 255) + "\f" + Repeat('d', 255) + "\f\r\nx", 0},
    {"sequences across the 255-byte parts", Times(90, "\x1b[1;3" + std::string(1, '1') + "mab"), 0},
    {"sequences without spaces across the parts", Times(90, "\x1b[3Cab\x1b[2D"), 0},
    {"an empty line at a block's end", BlockEndAt(4092, "\r\n\r\nA"), 0},
    {"an empty line's CR at a block's end", BlockEndAt(4093, "\r\n\r\nA"), 0},
    {"an empty line's LF at a block's end", BlockEndAt(4094, "\r\n\r\nA"), 0},
    {"an empty line after a block's end", BlockEndAt(4094, "\r\n\r\n\r\nA"), 0},
    {"empty lines on the full canvas", "\x1b[31mA\r\n\r\n\r\nB\f\r\n\r\n", 80},
};

class Stretches : public RowLimit {};

TEST_P(Stretches, DrawWhatThePiecesFedOneByOneDraw) {
    const RowLimitCase& c = GetParam();
    ExpectAsTheRulesSay(c.Tail + "after", c.Columns);
}

INSTANTIATE_TEST_SUITE_P(Files, Stretches, ::testing::ValuesIn(StretchCases),
                         [](const ::testing::TestParamInfo<RowLimitCase>& info) { return CaseName(info.param.Name); });

// A file of zero bytes without a line end or 1Ah is cut into pieces of 255 cells,
// so reading stops soon after row 255 instead of reading the whole file.
TEST_F(Loading, StopsSoonAfterRow255InAFileWithoutLineEnds) {
    SimAddFile("C:\\ZEROS.ANS", std::string(4 << 20, '\0'));
    LoadPicture("ZEROS.ANS");
    EXPECT_GE(Interpreter.MaxRow, 255);
    EXPECT_LE(Interpreter.MaxRow, 259);
    EXPECT_LT(TextConsumed(), 255u * 80 + 2 * 255);
}

TEST_F(Loading, ReadsTheRecordOfTheFileItOpens) {
    Load("PIC" + Record(1));
    EXPECT_TRUE(Reader.PictureHasRecord);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Reader.PictureRecord) + 7, 5), "Title");
    Load("PIC\r\n");
    EXPECT_FALSE(Reader.PictureHasRecord);
}

// A record that cannot be read (here the last bytes fail) only means the file
// has none: the text is drawn up to where the failing reads begin.
TEST_F(Loading, DrawsTheTextWhenTheRecordCannotBeRead) {
    std::string file = std::string(5000, 'x') + Record();
    SimAddFile("C:\\TAIL.ANS", file);
    SimFailRead("C:\\TAIL.ANS", 30, static_cast<uint32_t>(file.size() - 128));
    LoadPicture("TAIL.ANS");
    EXPECT_FALSE(Reader.PictureHasRecord);
    EXPECT_EQ(SimChar(1, 63), 'x');
    EXPECT_EQ(SimChar(40, 63), 'x');             // 5000 cells end at column 40 of row 63
    EXPECT_EQ(SimRowText(63, 41, 45), "SAUCE");  // the record is text when it cannot be recognised
    EXPECT_EQ(PendingIoError(), 0);
}

// On the full canvas a picture is as tall as it draws, up to the canvas's row limit
// (10,000 rows of 80 columns), and loading stops after its byte limit.
TEST_F(Loading, DrawsEveryRowOnTheFullCanvasUpToItsLimit) {
    SimUseFullCanvas();
    std::string file;
    for (int i = 1; i <= 3000; i++) file += "row " + std::to_string(i) + "\r\n";
    Load(file);
    EXPECT_EQ(Interpreter.MaxRow, 3000);
    EXPECT_EQ(SimCanvasRowText(3000, 1, 8), "row 3000");

    SetUp();
    SimUseFullCanvas();
    Load(Repeat('\n', 12000) + "X");
    EXPECT_EQ(Canvas.RowLimit, 10000);
    EXPECT_GE(Interpreter.MaxRow, 10000);
    EXPECT_LE(Interpreter.MaxRow, 10000 + 255);
}

TEST_F(Loading, StopsAfterTheFullCanvasByteLimit) {
    // Sequences that draw nothing, and lines that go back up a row: only the byte
    // limit ends the reading (for the lines, at a line end).
    for (const char* unit : {"\x1b[s", "ab\r\n\x1b[A"}) {
        SetUp();
        SimUseFullCanvas();
        std::string file;
        while (file.size() < (33u << 20)) file += unit;
        Load(file + "X");
        EXPECT_GE(TextConsumed(), Canvas.ByteLimit) << unit;
        EXPECT_LT(TextConsumed(), Canvas.ByteLimit + 512) << unit;
        EXPECT_LE(Interpreter.MaxRow, 2) << unit;
        EXPECT_EQ(Text(Loader.PictureNotice), "Cut after 32 MB of the file: drift reads no more of it") << unit;
    }
}

}  // namespace
