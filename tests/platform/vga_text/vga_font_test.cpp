// The built-in fonts as rasterised from fonts-pc and fonts-amiga at build time:
// glyphs whose dots are known, each font's cells, the fallbacks.

#include <gtest/gtest.h>

#include "platform/vga_text/vga_font.h"
#include "tests/support/vga_glyphs.h"

static VgaFont Load(int cellWidth) {
    VgaFont font;
    std::string error;
    EXPECT_TRUE(LoadVgaFont(cellWidth, font, error)) << error;
    return font;
}

static std::string Picture(const VgaFont& font, uint8_t c) {
    std::string picture;
    for (int y = 0; y < font.Height; y++) {
        for (int x = 0; x < font.CellWidth; x++) picture += VgaFontDot(font, c, x, y) ? '#' : '.';
        picture += '\n';
    }
    return picture;
}

TEST(VgaFont, EightDotGlyphsFillTheirCellsExactly) {
    VgaFont font = Load(8);
    for (int y = 0; y < VgaGlyphHeight; y++) {
        EXPECT_EQ(font.Lines[0xDB][y], 0xFF) << "full block, line " << y;
        EXPECT_EQ(font.Lines[0x00][y], 0) << "00h is blank";
        EXPECT_EQ(font.Lines[0x20][y], 0) << "space";
        EXPECT_EQ(font.Lines[0xFF][y], 0) << "no-break space";
        // The half blocks split the cell as the VGA does: 7 lines above, 9 below.
        EXPECT_EQ(font.Lines[0xDF][y], y < 7 ? 0xFF : 0) << "upper half block";
        EXPECT_EQ(font.Lines[0xDC][y], y < 7 ? 0 : 0xFF) << "lower half block";
        EXPECT_EQ(font.Lines[0xDD][y], 0xF0) << "left half block";
        // Light shade: the same two lines over and over, two dots each.
        EXPECT_EQ(font.Lines[0xB0][y], font.Lines[0xB0][y % 2]);
        EXPECT_EQ(__builtin_popcount(font.Lines[0xB0][y]), 2);
    }
    EXPECT_NE(font.Lines[0xB0][0], font.Lines[0xB0][1]);
    EXPECT_EQ(Picture(font, 'A'), VgaCapitalA);
}

// In 9-dot cells the line-graphics characters C0h-DFh carry their eighth dot on
// into the ninth column, so lines and blocks join; all others leave it blank.
TEST(VgaFont, NinthColumnFollowsTheVgaRule) {
    VgaFont font = Load(9);
    ASSERT_EQ(font.CellWidth, 9);
    for (int c = 0; c < 256; c++) {
        for (int y = 0; y < VgaGlyphHeight; y++) {
            bool expected = VgaLineGraphic(static_cast<uint8_t>(c)) && VgaFontDot(font, c, 7, y);
            ASSERT_EQ(VgaFontDot(font, c, 8, y), expected) << "glyph " << std::hex << c << ", line " << std::dec << y;
        }
    }
    EXPECT_EQ(font.Lines[0xDB][0], 0x1FF);
    EXPECT_EQ(font.Lines[0xC4][7], 0x1FF) << "horizontal line through all nine dots";
    EXPECT_EQ(font.Lines[0xB3][7], 0x030) << "vertical line, not carried on";
}

struct BuiltInCase {
    BuiltInFont Font;
    int CellWidth;
    int Height;
    bool Latin1;
};

// Every name a record may give draws in some font: those no package has fall back
// (VGA25G to the VGA's 16 lines, every Amiga font to the one Amiga font).
const BuiltInCase BuiltInCases[] = {
    {BuiltInFont::Vga, 9, 16, false},
    {BuiltInFont::Vga25G, 8, 16, false},
    {BuiltInFont::Ega, 9, 14, false},
    {BuiltInFont::Ega43, 8, 8, false},
    {BuiltInFont::Vga50, 9, 8, false},
    {BuiltInFont::Topaz1, 8, 16, true},
    {BuiltInFont::MicroKnightPlus, 8, 16, true},
    {BuiltInFont::MoSoul, 8, 16, true},
};

TEST(BuiltInFonts, EachFontHasItsCellsAndItsCharacterSet) {
    VgaFont font;
    for (const BuiltInCase& c : BuiltInCases) {
        SCOPED_TRACE(testing::Message() << "font " << static_cast<int>(c.Font) << ", " << c.CellWidth << " dots");
        BuiltInVgaFont(c.Font, c.CellWidth, font);
        EXPECT_EQ(font.Height, c.Height);
        EXPECT_EQ(font.CellWidth, c.CellWidth);
        EXPECT_EQ(font.Glyphs, 256);
        uint16_t all = static_cast<uint16_t>((1 << c.CellWidth) - 1);
        for (int y = 0; y < c.Height; y++) {
            EXPECT_EQ(font.Lines[0x20][y], 0) << "space, line " << y;
            // DBh: CP437's full block, through all nine dots; ISO 8859-1's U with a circumflex.
            if (c.Latin1) {
                EXPECT_EQ(font.Lines[0x85][y], 0) << "ISO 8859-1's control codes are blank";
            } else {
                EXPECT_EQ(font.Lines[0xDB][y], all) << "full block, line " << y;
            }
        }
        int ink = 0;
        for (int y = 0; y < c.Height; y++) ink += __builtin_popcount(font.Lines[0xDB][y]) + font.Lines[0xE9][y];
        EXPECT_NE(ink, 0);
        if (c.Latin1) {
            EXPECT_NE(font.Lines[0xDB][0], all) << "not a block";
        }
    }
}

TEST(BuiltInFonts, KnownGlyphsOfTheEgaCgaAndAmigaFonts) {
    VgaFont font;
    BuiltInVgaFont(BuiltInFont::Ega, 8, font);
    EXPECT_EQ(Picture(font, 'A'),
              "........\n........\n...#....\n..###...\n.##.##..\n##...##.\n##...##.\n#######.\n"
              "##...##.\n##...##.\n##...##.\n........\n........\n........\n");
    BuiltInVgaFont(BuiltInFont::Vga50, 8, font);
    EXPECT_EQ(Picture(font, 'A'), "..##....\n.####...\n##..##..\n##..##..\n######..\n##..##..\n##..##..\n........\n");
    // The Amiga's font drawn at twice its height, each of its lines twice.
    BuiltInVgaFont(BuiltInFont::Topaz2Plus, 8, font);
    std::string bar;
    for (int y = 0; y < 14; y++) bar += "...##...\n";
    EXPECT_EQ(Picture(font, '|'), bar + "........\n........\n");
}
