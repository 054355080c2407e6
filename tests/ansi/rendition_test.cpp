// Graphic rendition: each code applied from left to right to CurrentAttribute.

#include "platform/console.h"
#include "tests/support/system_test.h"

namespace {

struct RenditionCase {
    uint8_t Before;
    const char* Sequence;  // between ESC [ and m
    uint8_t After;
};

// clang-format off
const RenditionCase RenditionCases[] = {
    {0x9F, "", 0x07},       {0x9F, "0", 0x07},      {0x07, "1;33;44", 0x1E}, {0x07, "1;37", 0x0F},
    {0x07, "37;1", 0x0F},   {0x07, "0;5;31", 0x84}, {0x84, "30", 0x80},      {0x07, "43", 0x67},
    {0x87, "47", 0xF7},     {0x1E, "7", 0x61},      {0x61, "7", 0x16},       {0x9E, ";1", 0x0F},
    {0x16, "1;", 0x1E},     {0x1E, "4", 0x1E},      {0x1E, "39", 0x1E},      {0x1E, "49", 0x1E},
    {0x1E, "95", 0x1E},     {0x07, "65567", 0x04},  {0x0F, "2;3;8;22;27;38;48;90", 0x0F},
    {0x07, "5", 0x87},      {0x70, "32", 0x72},     {0x07, "46;34", 0x31},   {0x8F, "7", 0xF0},
};
// clang-format on

using Rendition = SystemTest;

TEST_F(Rendition, AppliesItsCodesFromLeftToRight) {
    for (const RenditionCase& c : RenditionCases) {
        CurrentAttribute = c.Before;
        Feed(std::string("\x1b[") + c.Sequence + "m");
        EXPECT_EQ(CurrentAttribute, c.After) << "ESC [ " << c.Sequence << " m from " << int(c.Before);
        EXPECT_EQ(Interpreter.ParserState, ParserText);
        EXPECT_EQ(Interpreter.ParamText.Length, 0);
    }
}

TEST_F(Rendition, MovesNoCursorAndWritesNoCell) {
    CursorTo(5, 5);
    Feed("\x1b[1;31;44m");
    EXPECT_EQ(Interpreter.CursorColumn, 5);
    EXPECT_EQ(Interpreter.MaxRow, 0);
    EXPECT_EQ(SimChar(5, 5), 0);
}

TEST_F(Rendition, ColoursSurviveALineEndButTheBackgroundTurnsBlack) {
    CursorTo(1, 1);
    Feed("\x1b[1;5;33;44mA\r\nB");
    EXPECT_EQ(SimAttr(1, 1), 0x9E);
    EXPECT_EQ(SimAttr(1, 2), 0x8E);
}

}  // namespace
