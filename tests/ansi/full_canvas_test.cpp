// The interpreter on the full canvas: every rule as on the VGA, with the canvas's
// width where the VGA has 80 columns, positions that are not cut to a byte,
// offsets that never wrap, and 24-bit colours beside the cells.

#include <algorithm>

#include "platform/canvas.h"
#include "platform/console.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/speaker.h"
#include "tests/support/system_test.h"

namespace {

const std::string Esc = "\x1b";

class FullCanvas : public SystemTest {
  protected:
    void Open(uint16_t columns) {
        SimUseFullCanvas();
        OpenCanvas(columns);
        CurrentAttribute = 0x07;
        CursorTo(1, 1);
        Interpreter.MaxRow = 0;
    }
};

struct MoveCase {
    const char* Sequence;
    int StartColumn, StartRow;
    int Column, Row;
};

// On a canvas of 132 columns.
// clang-format off
const MoveCase MoveCases[] = {
    {"[30;200H", 1, 1, 132, 25},      // CUP: the column clamps to the width, the row to 25
    {"[5C", 130, 7, 1, 7},            // CUF past the right edge: column 1 of the same row
    {"[2C", 130, 7, 132, 7},
    {"[A", 7, 300, 7, 299},           // CUU: no byte of the row is lost
    {"[B", 7, 300, 7, 25},            // CUD from below the screen: row 25
    {"[10D", 3, 400, 1, 400},
};
// clang-format on

TEST_F(FullCanvas, MovesTheCursorWithTheCanvasWidthAndWholeRows) {
    for (const MoveCase& c : MoveCases) {
        Open(132);
        CursorTo(static_cast<uint16_t>(c.StartColumn), static_cast<uint16_t>(c.StartRow));
        Feed(Esc + c.Sequence);
        EXPECT_EQ(Interpreter.CursorColumn, c.Column) << c.Sequence;
        EXPECT_EQ(Interpreter.CursorRow, c.Row) << c.Sequence;
    }
}

TEST_F(FullCanvas, WrapsAtItsOwnWidth) {
    Open(132);
    Feed(Repeat('x', 132) + "y");
    EXPECT_EQ(SimCanvasChar(132, 1), 'x');
    EXPECT_EQ(SimCanvasChar(1, 2), 'y');
    EXPECT_EQ(Interpreter.MaxRow, 2);
}

TEST_F(FullCanvas, TabsStopEveryEighthColumnAndAtTheLast) {
    const struct { int From, To, Row; } cases[] = {{1, 8, 5}, {120, 128, 5}, {129, 132, 5}, {131, 132, 5}, {132, 1, 6}};
    for (const auto& c : cases) {
        Open(132);
        CursorTo(static_cast<uint16_t>(c.From), 5);
        Feed("\t");
        EXPECT_EQ(Interpreter.CursorColumn, c.To) << c.From;
        EXPECT_EQ(Interpreter.CursorRow, c.Row) << c.From;
    }
}

// 25 rows of 4,096 cells are more than a 16-bit count.
TEST_F(FullCanvas, ErasesTheScreenOfTheWidestCanvas) {
    Open(4096);
    CursorTo(4096, 26);
    Feed("#" + Esc + "[2J");
    EXPECT_EQ(SimCanvasChar(1, 1), ' ');
    EXPECT_EQ(SimCanvasChar(4096, 25), ' ');
    EXPECT_EQ(SimCanvasChar(4096, 26), '#');
    EXPECT_EQ(SimCanvasChar(1, 27), 0);
}

TEST_F(FullCanvas, ErasesTheScreensRowsAcrossTheWholeWidth) {
    Open(132);
    Feed(Repeat('#', 132 * 27));
    CurrentAttribute = 0x1E;
    Feed(Esc + "[2J");
    EXPECT_EQ(SimCanvasChar(132, 25), ' ');
    EXPECT_EQ(SimCanvasAttr(132, 25), 0x1E);
    EXPECT_EQ(SimCanvasChar(1, 26), '#');
    CursorTo(100, 26);
    Feed(Esc + "[K");
    EXPECT_EQ(SimCanvasRowText(26, 99, 132), "#" + Repeat(' ', 33));
    EXPECT_EQ(SimCanvasChar(1, 27), '#');
}

TEST_F(FullCanvas, KeepsRowsPast255AndSavesWholePositions) {
    Open(80);
    Feed(Repeat('\n', 600) + "deep" + Esc + "[s");
    EXPECT_EQ(Interpreter.MaxRow, 601);
    EXPECT_EQ(SimCanvasRowText(601, 1, 4), "deep");
    EXPECT_EQ(SimCanvasChar(1, 601 - 409), 0);  // nothing wrapped to an earlier row
    Feed(Esc + "[H" + Esc + "[u!");
    EXPECT_EQ(SimCanvasChar(5, 601), '!');
}

TEST_F(FullCanvas, TakesAPictureWidthFromTheRecordOr80) {
    const struct {
        uint16_t Asked, Columns;
    } cases[] = {{0, 80}, {1, 1}, {132, 132}, {1000, 1000}, {1450, 1450}, {4096, 4096}, {4097, 80}, {65535, 80}};
    for (const auto& c : cases) {
        Open(c.Asked);
        EXPECT_EQ(Canvas.Columns, c.Columns) << c.Asked;
        // Room for the last piece past the row limit, within 10,000 rows.
        uint32_t held = Canvas.ShownBytes / (2u * Canvas.Columns);
        EXPECT_LE(held, FullCanvasMostRows) << c.Asked;
        EXPECT_LE(std::min<uint32_t>(Canvas.RowLimit + 256u, FullCanvasMostRows), held) << c.Asked;
    }
}

// ESC [ 0 ; R ; G ; B t and ESC [ 1 ; R ; G ; B t: the cells written after it keep
// the colour until an SGR sets that colour again or resets.
TEST_F(FullCanvas, Keeps24BitColoursBesideTheCells) {
    Open(80);
    Feed(Esc + "[1;255;128;0t" + Esc + "[0;0;0;64tA" + Esc + "[31mB" + Esc + "[44mC" + Esc + "[1;1;2;3t" + Esc +
         "[7mD" + Esc + "[0mE");
    const uint32_t set = CanvasColourSet;
    EXPECT_EQ(SimCanvasForeground(1, 1), set | 0xFF8000);
    EXPECT_EQ(SimCanvasBackground(1, 1), set | 0x000040);
    EXPECT_EQ(SimCanvasAttr(1, 1), 0x07);      // the attribute is the fallback, unchanged
    EXPECT_EQ(SimCanvasForeground(2, 1), 0u);  // SGR 31 ends the 24-bit foreground
    EXPECT_EQ(SimCanvasBackground(2, 1), set | 0x000040);
    EXPECT_EQ(SimCanvasBackground(3, 1), 0u);              // SGR 44 ends the background
    EXPECT_EQ(SimCanvasBackground(4, 1), set | 0x010203);  // SGR 7 swaps them
    EXPECT_EQ(SimCanvasForeground(4, 1), 0u);
    EXPECT_EQ(SimCanvasForeground(5, 1), 0u);  // SGR 0 ends both
    EXPECT_EQ(SimCanvasBackground(5, 1), 0u);
}

// Which of the two 24-bit colours an SGR leaves, from a cell written in both, the
// attribute 07h, and what the attribute becomes. Fed whole (the short forms' run)
// and byte by byte (SelectRendition).
struct EndingCase {
    const char* Codes;
    bool KeepsForeground, KeepsBackground;
    uint8_t Attribute;
};

// clang-format off
const EndingCase EndingCases[] = {
    {"0", false, false, 0x07},
    {"1", false, true, 0x0F},   // bold ends the foreground, as the editor of ESC [ ... t reads it
    {"5", true, false, 0x87},   // blink ends the background
    {"1;5", false, false, 0x8F},
    {"001", false, true, 0x0F},  // the long form
    {"31", false, true, 0x04},
    {"44", true, false, 0x17},
    {"4", true, true, 0x07},    // codes that change nothing end nothing
    {"22", true, true, 0x07},
    {"", false, false, 0x07},   // no code is 0
};
// clang-format on

TEST_F(FullCanvas, EndsA24BitColourAtBoldBlinkResetAndTheColourCodes) {
    const uint32_t foreground = CanvasColourSet | 0xA6BFBE, background = CanvasColourSet | 0x102030;
    for (bool byteByByte : {false, true}) {
        for (const EndingCase& c : EndingCases) {
            Open(80);
            std::string bytes = Esc + "[1;166;191;190t" + Esc + "[0;16;32;48tA" + Esc + "[" + c.Codes + "mB";
            if (byteByByte) {
                for (char b : bytes) FeedByte(static_cast<uint8_t>(b));
            } else {
                Feed(bytes);
            }
            std::string where = std::string("ESC [ ") + c.Codes + " m" + (byteByByte ? ", byte by byte" : "");
            EXPECT_EQ(SimCanvasForeground(1, 1), foreground) << where;
            EXPECT_EQ(SimCanvasForeground(2, 1), c.KeepsForeground ? foreground : 0u) << where;
            EXPECT_EQ(SimCanvasBackground(2, 1), c.KeepsBackground ? background : 0u) << where;
            EXPECT_EQ(SimCanvasAttr(2, 1), c.Attribute) << where;
        }
    }
}

TEST_F(FullCanvas, IgnoresEveryOtherSequenceEndingInT) {
    for (const char* sequence : {"[1;255;0t", "[1;255;0;0;0t", "[2;255;0;0t", "[1;256;0;0t", "[8;25;80t", "[t"}) {
        Open(80);
        Feed(Esc + sequence + "A");
        EXPECT_FALSE(Interpreter.ColoursInUse) << sequence;
        EXPECT_EQ(SimCanvasForeground(1, 1), 0u) << sequence;
        EXPECT_EQ(SimCanvasChar(1, 1), 'A') << sequence;
    }
}

TEST_F(FullCanvas, ColoursTheBlanksOfEraseAndBackspace) {
    Open(80);
    Feed(Esc + "[0;10;20;30tAB\b" + Esc + "[K");
    EXPECT_EQ(SimCanvasBackground(2, 1), CanvasColourSet | 0x0A141E);
    EXPECT_EQ(SimCanvasBackground(80, 1), CanvasColourSet | 0x0A141E);
}

using VgaCanvas = SystemTest;

// The rules the canvases differ in, and some they share, each input fed whole and
// byte by byte (which goes round the interpreter's runs of cells and sequences).
template <size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

struct CanvasRuleCase {
    const char* Name;
    std::string Input;
    std::string VgaCells;  // row 1 from column 1, NULs for cells never written
    int VgaColumn;
    std::string FullCells;
    int FullColumn;
};

// clang-format off
const CanvasRuleCase CanvasRuleCases[] = {
    {"BEL rings, or is the dot glyph", "ab\a", Bytes("ab\0"), 3, "ab\a", 4},
    {"VT homes, or is the male sign glyph", "ab\vZ", Bytes("Zb\0\0"), 2, "ab\vZ", 5},
    {"ESC ESC: the second dropped, or a new sequence", Esc + Esc + "[32mX", "[32mX", 6, Bytes("X\0"), 2},
    {"ESC inside a sequence: ends it, or starts another", Esc + "[1" + Esc + "[32mX", "[32mX", 6, Bytes("X\0"), 2},
    {"ESC ESC x: the x vanishes on both", Esc + Esc + "xY", "xY", 3, Bytes("Y\0"), 2},
    {"ESC x vanishes on both", Esc + "xY", Bytes("Y\0"), 2, Bytes("Y\0"), 2},
    {"FF homes on both", "ab\fZ", "Zb", 2, "Zb", 2},
    {"other control bytes are glyphs on both", Bytes("\x01\x0e\x1f\0"), Bytes("\x01\x0e\x1f\0"), 5,
     Bytes("\x01\x0e\x1f\0"), 5},
};
// clang-format on

TEST_F(VgaCanvas, AndTheFullCanvasTakeControlBytesAndEscapesByTheirOwnRules) {
    for (bool full : {false, true}) {
        for (bool byteByByte : {false, true}) {
            for (const CanvasRuleCase& c : CanvasRuleCases) {
                SetUp();
                if (full) {
                    SimUseFullCanvas();
                    OpenCanvas(80);
                }
                CurrentAttribute = 0x07;
                CursorTo(1, 1);
                if (byteByByte) {
                    for (char b : c.Input) FeedByte(static_cast<uint8_t>(b));
                } else {
                    Feed(c.Input);
                }
                std::string where =
                    std::string(c.Name) + (full ? ", full canvas" : ", VGA") + (byteByByte ? ", byte by byte" : "");
                const std::string& cells = full ? c.FullCells : c.VgaCells;
                EXPECT_EQ(SimCanvasRowText(1, 1, static_cast<int>(cells.size())), cells) << where;
                EXPECT_EQ(Interpreter.CursorColumn, full ? c.FullColumn : c.VgaColumn) << where;
                EXPECT_EQ(Interpreter.CursorRow, 1) << where;
                EXPECT_EQ(Interpreter.ParserState, ParserText) << where;
                if (cells[0] == 'X') {
                    EXPECT_EQ(SimCanvasAttr(1, 1), 0x02) << where;  // ESC [ 32 m ran
                }
                EXPECT_EQ(BellSounding(), !full && c.Input == "ab\a") << where;  // only the VGA's bell rings
            }
        }
    }
}

TEST_F(VgaCanvas, HasNo24BitColours) {
    CursorTo(1, 1);
    Feed(Esc + "[1;255;0;0tA");
    EXPECT_FALSE(Interpreter.ColoursInUse);
    EXPECT_EQ(SimChar(1, 1), 'A');
    EXPECT_EQ(SimAttr(1, 1), 0);
}

}  // namespace
