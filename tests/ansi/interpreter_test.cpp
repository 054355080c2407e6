// The byte interpreter: text, control characters, ESC and ESC [ collection, the
// cell writes, MaxRow, and the 16-bit offset wrap.

#include <string.h>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "shell/shell.h"
#include "tests/support/system_test.h"

namespace {

struct Cell {
    int Column, Row;
    uint8_t Char, Attr;
};

// A case: the cursor and attribute to start from, the bytes fed, and the cursor,
// MaxRow, attribute and cells expected afterwards. A cell's Attr of 0 is not checked.
struct InterpreterCase {
    const char* Name;
    int StartColumn, StartRow;
    uint8_t StartAttribute;
    std::string Bytes;
    int Column, Row, MaxRow;
    uint8_t Attribute;
    std::vector<Cell> Cells;
};

const std::string Esc = "\x1b";

// clang-format off
const InterpreterCase ByteCases[] = {
    {"plain text is written in the current attribute", 1, 1, 0x1E, "Hi", 3, 1, 1, 0x1E,
     {{1, 1, 'H', 0x1E}, {2, 1, 'i', 0x1E}}},
    {"ESC and the byte after it vanish", 1, 1, 0x07, Esc + "xA", 2, 1, 1, 0x07, {{1, 1, 'A', 0x07}}},
    {"a second ESC is the byte after the first", 1, 1, 0x07, Esc + Esc + "[1m", 4, 1, 1, 0x07,
     {{1, 1, '[', 0}, {2, 1, '1', 0}, {3, 1, 'm', 0}}},
    {"ESC inside a sequence ends it and is dropped", 1, 1, 0x07, Esc + "[1" + Esc + "[2J", 4, 1, 1, 0x07,
     {{1, 1, '[', 0}, {2, 1, '2', 0}, {3, 1, 'J', 0}}},
    {"a private mode sequence changes nothing", 5, 5, 0x07, Esc + "[?7h", 5, 5, 0, 0x07, {{5, 5, 0, 0}}},
    {"CR inside a sequence ends it without effect", 5, 5, 0x1E, Esc + "[3\rX", 6, 5, 5, 0x1E, {{5, 5, 'X', 0x1E}}},
    {"column 80 wraps to the next row and raises MaxRow", 80, 3, 0x07, "X", 1, 4, 4, 0x07, {{80, 3, 'X', 0x07}}},
    {"LF moves down, keeps the column, counts the row at once", 17, 3, 0x07, "\n", 17, 4, 4, 0x07, {}},
    {"CR turns the background black and keeps blink and foreground", 9, 2, 0x9E, "\r", 1, 2, 2, 0x8E, {}},
    {"LF turns the background black", 1, 1, 0xF1, "\n", 1, 2, 2, 0x81, {}},
    {"FF homes without clearing and blacks the background", 30, 9, 0x4F, "\f", 1, 1, 1, 0x0F, {}},
    {"VT homes and keeps the whole attribute", 30, 9, 0x4F, "\v", 1, 1, 1, 0x4F, {}},
    {"BS blanks the cell to the left and stands on it", 10, 5, 0x1E, "\b", 9, 5, 5, 0x1E, {{9, 5, ' ', 0x1E}}},
    {"BS at column 1 blanks column 80 of the row above", 1, 5, 0x1E, "\b", 80, 4, 4, 0x1E, {{80, 4, ' ', 0x1E}}},
    {"BS at the home position does nothing", 1, 1, 0x1E, "\b", 1, 1, 1, 0x1E, {{1, 1, 0, 0}}},
    {"TAB from column 1 goes to 8", 1, 7, 0x07, "\t", 8, 7, 0, 0x07, {{1, 7, 0, 0}}},
    {"TAB from column 8 goes to 16", 8, 7, 0x07, "\t", 16, 7, 0, 0x07, {}},
    {"TAB from column 79 goes to 80", 79, 7, 0x07, "\t", 80, 7, 0, 0x07, {}},
    {"TAB from column 80 goes to the next row, MaxRow untouched", 80, 7, 0x07, "\t", 1, 8, 0, 0x07, {}},
    {"NUL, 1Ah and high bytes are glyphs", 1, 1, 0x07, std::string("\0\x1a\x80\xff", 4), 5, 1, 1, 0x07,
     {{1, 1, 0x00, 0x07}, {2, 1, 0x1A, 0x07}, {3, 1, 0x80, 0x07}, {4, 1, 0xFF, 0x07}}},
    {"a command moves the cursor but never raises MaxRow", 1, 1, 0x07, Esc + "[20H", 1, 20, 0, 0x07, {}},
    {"cells after CUP, SCOSC and SCORC within one text go where each put the cursor", 1, 1, 0x07,
     Esc + "[3;5HAB" + Esc + "[sC" + Esc + "[uD", 8, 3, 3, 0x07, {{5, 3, 'A', 0x07}, {6, 3, 'B', 0x07}, {7, 3, 'D', 0x07}}},
};
// clang-format on

class InterpreterCases : public SystemTest, public ::testing::WithParamInterface<InterpreterCase> {};

TEST_P(InterpreterCases, GiveCursorMaxRowAttributeAndCells) {
    const InterpreterCase& c = GetParam();
    CursorTo(static_cast<uint8_t>(c.StartColumn), static_cast<uint8_t>(c.StartRow));
    CurrentAttribute = c.StartAttribute;
    Feed(c.Bytes);
    EXPECT_EQ(::Interpreter.CursorColumn, c.Column);
    EXPECT_EQ(::Interpreter.CursorRow, c.Row);
    EXPECT_EQ(::Interpreter.MaxRow, c.MaxRow);
    EXPECT_EQ(CurrentAttribute, c.Attribute);
    EXPECT_EQ(::Interpreter.ParserState, ParserText);
    for (const Cell& cell : c.Cells) {
        EXPECT_EQ(SimChar(cell.Column, cell.Row), cell.Char) << "cell " << cell.Column << "," << cell.Row;
        if (cell.Attr) {
            EXPECT_EQ(SimAttr(cell.Column, cell.Row), cell.Attr) << "cell " << cell.Column << "," << cell.Row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, InterpreterCases, ::testing::ValuesIn(ByteCases),
                         [](const ::testing::TestParamInfo<InterpreterCase>& info) {
                             return CaseName(info.param.Name);
                         });

// The suite's name hides the interpreter's state: in its tests that is ::Interpreter.
using Interpreter = SystemTest;

TEST_F(Interpreter, FillsTheScreenWith2000CharactersAndEndsOnRow26) {
    CursorTo(1, 1);
    Feed(Repeat('x', 2000));
    EXPECT_EQ(::Interpreter.MaxRow, 26);
    EXPECT_EQ(::Interpreter.CursorColumn, 1);
    EXPECT_EQ(::Interpreter.CursorRow, 26);
    EXPECT_EQ(SimChar(80, 25), 'x');
    EXPECT_EQ(SimChar(1, 26), 0);
}

TEST_F(Interpreter, KeepsTheFirst255ParameterBytesAndStillRunsTheCommand) {
    CurrentAttribute = 0x07;
    Feed(Esc + "[1;" + Repeat('9', 298));
    EXPECT_EQ(::Interpreter.ParserState, ParserSequence);
    EXPECT_EQ(::Interpreter.ParamText.Length, 255);
    Feed("m");
    EXPECT_EQ(::Interpreter.ParserState, ParserText);
    EXPECT_EQ(::Interpreter.ParamText.Length, 0);
    EXPECT_EQ(CurrentAttribute & 0x08, 0x08);  // code 1 ran
}

// A picture split anywhere between two fed texts is the same picture.
TEST_F(Interpreter, GivesTheSamePictureForEverySplitOfTheInput) {
    const std::string bytes = Esc + "[1;33;44mAB" + Esc + "[5;10HC\tD\r\n" + Esc + "[7mE" + Esc + "[s" + Esc +
                              "[2;3fF" + Esc + "[u" + Esc + "[KG" + Esc + "[0m\bH\x1bxI" + Esc + "[?7hJ";
    auto run = [&](size_t split) {
        SetUp();
        CursorTo(1, 1);
        CurrentAttribute = 0x07;
        Feed(bytes.substr(0, split));
        Feed(bytes.substr(split));
        std::string state(reinterpret_cast<const char*>(Pc.VideoMemory), 4000);
        char extra[64];
        snprintf(extra, sizeof extra, "%d,%d,%u,%u,%u", ::Interpreter.CursorColumn, ::Interpreter.CursorRow,
                 ::Interpreter.MaxRow, CurrentAttribute, ::Interpreter.ParserState);
        return state + extra;
    };
    const std::string whole = run(bytes.size());
    for (size_t split = 0; split < bytes.size(); split++) {
        EXPECT_EQ(run(split), whole) << "split at byte " << split;
    }
}

TEST_F(Interpreter, WrapsCellOffsetsAt64KB) {
    // Row 411, column 1 lies 410 x 160 = 65,600 bytes in: offset 64, column 33 of row 1.
    ::Interpreter.CursorColumn = 1;
    ::Interpreter.CursorRow = 411;
    Feed("W");
    EXPECT_EQ(SimChar(33, 1), 'W');
    EXPECT_EQ(::Interpreter.MaxRow, 411);
    // Column 0, row 0 (a restore before any save) is offset 65,374.
    CursorTo(0, 0);
    Feed("Z");
    EXPECT_EQ(Pc.VideoMemory[65374], 'Z');
    EXPECT_EQ(::Interpreter.CursorColumn, 1);
}

TEST_F(Interpreter, DropsCellsBeyondAStandardVgaButMovesOn) {
    SimReset(false);
    InitInterpreter();
    ClearVideoMemory();
    ::Interpreter.CursorColumn = 64;
    ::Interpreter.CursorRow = 205;  // offset 32,766: the last cell a standard VGA maps
    Feed("ab");
    EXPECT_EQ(SimChar(64, 205), 'a');
    EXPECT_EQ(Pc.VideoMemory[32768], 0);
    EXPECT_EQ(::Interpreter.CursorColumn, 66);
    EXPECT_EQ(::Interpreter.MaxRow, 205);
}

// The bell starts a 2000 Hz tone and returns at once; the tone ends 75 ms later by
// the clock, and a BEL while it sounds changes nothing.
TEST_F(Interpreter, RingsTheBellWithoutWaitingForIt) {
    CursorTo(4, 4);
    Feed("\a\a");
    auto writes = [] {
        std::vector<std::pair<uint16_t, uint8_t>> all;
        for (const SimPortWrite& w : SimPortWrites()) all.push_back({w.Port, w.Value});
        return all;
    };
    // 1234DDh div 2000 = 596 = 0254h.
    std::vector<std::pair<uint16_t, uint8_t>> started = {{0x61, 0x03}, {0x43, 0xB6}, {0x42, 0x54}, {0x42, 0x02}};
    EXPECT_EQ(writes(), started);
    EXPECT_TRUE(SimPauses().empty());
    EXPECT_EQ(SimMs(), 0u);
    EXPECT_EQ(::Interpreter.CursorColumn, 4);
    EXPECT_EQ(::Interpreter.MaxRow, 4);
    EXPECT_EQ(SimChar(4, 4), 0);

    WaitForKeyUntil(74);
    PlayDueTones();
    EXPECT_TRUE(BellSounding());
    WaitForKeyUntil(75);
    Feed("\a");  // due: it ends, and this BEL rings anew
    started.push_back({0x61, 0x00});
    started.insert(started.end(), {{0x61, 0x03}, {0x43, 0xB6}, {0x42, 0x54}, {0x42, 0x02}});
    EXPECT_EQ(writes(), started);
    EXPECT_EQ(SimPortWrites()[4].Ms, 75u);
}

}  // namespace
