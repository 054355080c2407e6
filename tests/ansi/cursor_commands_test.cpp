// Reading a parameter, and the cursor and erase commands.

#include <string.h>

#include <string>

#include "ansi/commands.h"
#include "platform/console.h"
#include "tests/support/system_test.h"

namespace {

struct ParamCase {
    const char* Before;
    int Result;
    const char* After;
};

// clang-format off
const ParamCase ParamCases[] = {
    {"", 0, ""},         {"5", 5, ""},        {"5;", 5, ""},      {";5", 0, "5"},
    {"5;7", 5, "7"},     {"12;;3", 12, ";3"}, {"007", 7, ""},     {"40000", -25536, ""},
    {"65537", 1, ""},    {"2500000000;3", 0, "3"}, {"99999999999", -13825, "9"},
};
// clang-format on

using ReadParamTable = SystemTest;

TEST_F(ReadParamTable, TakesTheLeadingNumberOffTheParameterText) {
    for (const ParamCase& c : ParamCases) {
        uint8_t length = static_cast<uint8_t>(strlen(c.Before)), taken = 0;
        EXPECT_EQ(ReadParam(reinterpret_cast<const uint8_t*>(c.Before), length, taken), c.Result)
            << "from \"" << c.Before << "\"";
        EXPECT_EQ(std::string(c.Before + taken), c.After) << "from \"" << c.Before << "\"";
    }
}

struct MoveCase {
    const char* Sequence;  // after ESC [
    int StartColumn, StartRow;
    int Column, Row;
};

// clang-format off
const MoveCase MoveCases[] = {
    {"H", 40, 12, 1, 1},        {"0;0H", 40, 12, 1, 1},     {";H", 40, 12, 1, 1},
    {"5H", 40, 12, 1, 5},       {";5H", 40, 12, 5, 1},      {"30;90H", 1, 1, 80, 25},
    {"12;40f", 1, 1, 40, 12},   {"65537A", 10, 10, 10, 9},  {"5;7A", 10, 10, 10, 5},
    {"5A", 10, 2, 10, 1},       {"40000H", 1, 1, 1, 64},    // -25536 passes as its low byte
    {"B", 10, 24, 10, 25},      {"10B", 10, 24, 10, 25},    {"C", 79, 3, 80, 3},
    {"5C", 78, 3, 1, 3},        {"2C", 78, 3, 80, 3},       {"10D", 3, 3, 1, 3},
    {"D", 3, 3, 2, 3},          {"s", 10, 10, 10, 10},      // saving moves nothing
};
// clang-format on

using CursorMoves = SystemTest;

TEST_F(CursorMoves, FollowTheirClampsAndParameters) {
    for (const MoveCase& c : MoveCases) {
        CursorTo(static_cast<uint8_t>(c.StartColumn), static_cast<uint8_t>(c.StartRow));
        Feed(std::string("\x1b[") + c.Sequence);
        EXPECT_EQ(Interpreter.CursorColumn, c.Column) << c.Sequence;
        EXPECT_EQ(Interpreter.CursorRow, c.Row) << c.Sequence;
        EXPECT_EQ(Interpreter.MaxRow, 0) << c.Sequence;
        EXPECT_EQ(Interpreter.ParserState, ParserText) << c.Sequence;
    }
}

TEST_F(CursorMoves, WorkOnRowsBelowTheScreenModulo256) {
    Interpreter.CursorColumn = 7;
    Interpreter.CursorRow = 300;
    Feed("\x1b[A");  // row 299 taken as a byte
    EXPECT_EQ(Interpreter.CursorRow, 43);
    Interpreter.CursorRow = 40;
    Feed("\x1b[B");
    EXPECT_EQ(Interpreter.CursorRow, 25);
    Interpreter.CursorColumn = 10;
    Interpreter.CursorRow = 300;
    Feed("\x1b[s");
    EXPECT_EQ(Interpreter.SavedColumn, 10);
    EXPECT_EQ(Interpreter.SavedRow, 44);
    CursorTo(1, 1);
    Feed("\x1b[u");
    EXPECT_EQ(Interpreter.CursorColumn, 10);
    EXPECT_EQ(Interpreter.CursorRow, 44);
}

TEST_F(CursorMoves, RestoreBeforeAnySaveGoesToColumnZeroRowZero) {
    CursorTo(5, 5);
    Feed("\x1b[u");
    EXPECT_EQ(Interpreter.CursorColumn, 0);
    EXPECT_EQ(Interpreter.CursorRow, 0);
    EXPECT_EQ(CellOffset(Interpreter.CursorColumn, Interpreter.CursorRow), 65374);
}

using Erasing = SystemTest;

TEST_F(Erasing, EraseScreenBlanksRows1To25WhateverItsParameter) {
    for (const char* sequence : {"\x1b[J", "\x1b[0J", "\x1b[1J", "\x1b[2J"}) {
        SetUp();
        CursorTo(1, 1);
        Feed(Repeat('#', 80 * 27));
        CurrentAttribute = 0x1E;
        Feed(sequence);
        EXPECT_EQ(SimChar(1, 1), ' ') << sequence;
        EXPECT_EQ(SimAttr(80, 25), 0x1E) << sequence;
        EXPECT_EQ(SimChar(80, 25), ' ') << sequence;
        EXPECT_EQ(SimChar(1, 26), '#') << sequence;
        EXPECT_EQ(Interpreter.CursorColumn, 1);
        EXPECT_EQ(Interpreter.CursorRow, 1);
        EXPECT_EQ(Interpreter.MaxRow, 28);
    }
}

TEST_F(Erasing, EraseToLineEndBlanksFromTheCursorToColumn80) {
    CursorTo(1, 3);
    Feed(Repeat('#', 80 * 2));
    CurrentAttribute = 0x2F;
    CursorTo(1, 3);
    Feed("\x1b[K");
    EXPECT_EQ(SimRowText(3), Repeat(' ', 80));
    EXPECT_EQ(SimAttr(40, 3), 0x2F);
    EXPECT_EQ(SimChar(1, 4), '#');
    EXPECT_EQ(Interpreter.CursorColumn, 1);
    CursorTo(80, 4);
    Feed("\x1b[K");
    EXPECT_EQ(SimRowText(4), Repeat('#', 79) + " ");
    EXPECT_EQ(Interpreter.CursorColumn, 80);
    EXPECT_EQ(Interpreter.CursorRow, 4);
}

TEST_F(Erasing, EraseToLineEndFromColumn0AlsoBlanksTheCellBefore) {
    CursorTo(1, 2);
    Feed(Repeat('#', 80));
    CursorTo(0, 3);
    Feed("\x1b[K");
    EXPECT_EQ(SimChar(80, 2), ' ');  // column 0 of row 3 is column 80 of row 2
    EXPECT_EQ(SimChar(79, 2), '#');
}

}  // namespace
