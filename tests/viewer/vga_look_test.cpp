// The picture's look as the PC shows it, on the simulated PC whose look goes
// through its video BIOS: each format's font into font RAM, 512 characters
// through the character map select, its colours into the DAC with the palette
// registers mapping onto them, the BIOS's own fonts by name, the rows and the
// canvas following the font; and everything given back after Esc and after
// Ctrl-Break.

#include "platform/canvas.h"
#include "platform/emulated/pc.h"
#include "platform/sauce_record.h"
#include "tests/support/format_files.h"
#include "tests/support/sauce_record.h"
#include "tests/support/system_test.h"

namespace {

// What the VGA shows at one moment.
struct VgaState {
    uint8_t Mode = 0, CellHeight = 0, Rows = 0, RomFont = 0, Maps = 0;
    uint16_t ViewRows = 0, RowScanLines = 0;
    bool Blinking = true;
    std::string Registers, Dac, GlyphA, SecondGlyphA;  // glyph 'A' of block 0 and of block 1
};

VgaState Now() {
    VgaState s;
    s.Mode = Pc.VideoMode;
    s.CellHeight = Pc.CellHeight;
    s.Rows = Pc.ScreenRows;
    s.RomFont = Pc.RomFontInBlock[0];
    s.Maps = Pc.CharacterMaps;
    s.ViewRows = Canvas.ViewRows;
    s.RowScanLines = Canvas.RowScanLines;
    s.Blinking = PcBlinking();
    s.Registers.assign(reinterpret_cast<const char*>(Pc.AttributeRegisters), 16);
    s.Dac.assign(reinterpret_cast<const char*>(Pc.Dac), 48);
    s.GlyphA.assign(reinterpret_cast<const char*>(Pc.FontRam + 'A' * 32), 32);
    s.SecondGlyphA.assign(reinterpret_cast<const char*>(Pc.FontRam + (256 + 'A') * 32), 32);
    return s;
}

const std::string VgaRegisters("\x00\x01\x02\x03\x04\x05\x14\x07\x38\x39\x3a\x3b\x3c\x3d\x3e\x3f", 16);
const std::string Identity("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16);

// The registers with colours 8-15 showing 0-7, as 512 characters have them.
std::string EightColours(const std::string& registers) { return registers.substr(0, 8) + registers.substr(0, 8); }

// A glyph of font as font RAM holds it: height bytes, zeroes to 32.
std::string Glyph(const std::string& font, int glyph, int height) {
    std::string lines = font.substr(static_cast<size_t>(glyph * height), static_cast<size_t>(height));
    return lines + std::string(32 - lines.size(), '\0');
}

// A record of character art or BinaryText naming a font.
std::string NamingFont(std::string record, const std::string& font) {
    record.replace(SauceTypeInfoTextOffset, font.size(), font);
    return record;
}

class VgaLook : public SystemTest {
  protected:
    VgaState Default, Viewing, Back;
    bool Viewed = false;

    void SetUp() override {
        SystemTest::SetUp();
        UseBiosPictureLook(true);
        Default = Now();
    }

    // C:\ART holds the one file: Down, Enter views it; the state is taken at the
    // view's last wait for a key, then the view ends with endKey and the program with Esc.
    SimRun View(const std::string& name, const std::string& bytes, int endKey) {
        SimAddFile("C:\\ART\\" + name, bytes);
        SimSetCurrentDirectory("C:\\ART");
        SimOnKeyWait([this] {
            if (SimFrame() < 40) Viewing = Now(), Viewed = true;
            if (SimFrame() >= 40) Back = Now();
        });
        SimKeys(1, SimDown);
        SimKeys(2, {SimEnter});
        SimKeys(40, {endKey});
        if (endKey == SimEsc) SimKeys(50, {SimEsc});
        return SimRunProgram();
    }
};

struct LookCase {
    const char* Name;
    std::string File, Bytes;
    uint8_t Height, Rows, RomFont, Maps;
    std::string Registers, Dac;        // "" for the VGA's; Dac "*": the picture's, not checked
    std::string GlyphA, SecondGlyphA;  // "" where font RAM keeps the ROM font (or block 1 is not used)
};

std::vector<LookCase> Cases() {
    CellPairs cells = PatternCells(8);
    std::string palette = TestPalette(3), font8 = TestFont(256, 8), font16 = TestFont(512, 16);
    XBinParts own;
    own.FontHeight = 8, own.Font = font8, own.Palette = palette, own.Data = cells;
    XBinParts wide;
    wide.Font = font16, wide.Characters512 = true, wide.Palette = palette, wide.Data = cells;
    XBinParts widePlain = wide;
    widePlain.Palette.clear();
    XBinParts rom14;
    rom14.FontHeight = 14, rom14.Data = cells;
    XBinParts tall;
    tall.FontHeight = 19, tall.Font = TestFont(256, 19), tall.Data = cells;
    std::string adfFont = TestFont(256, 16), ega(192, '\x15');
    std::string vga50 = NamingFont(TypedSauceRecord("T", SauceBinaryTextData, 40, 0, 0), "IBM VGA50");
    std::string text = "picture\r\n\x1a";
    std::string dac = palette;
    return {
        {"XBin: its own 8-line font and palette", "OWN.XB", XBinFile(own), 8, 50, 0, 0, Identity, dac,
         Glyph(font8, 'A', 8), ""},
        {"XBin: 512 characters and a palette", "WIDE.XB", XBinFile(wide), 16, 25, 0, 0x04, EightColours(Identity), dac,
         Glyph(font16, 'A', 16), Glyph(font16, 256 + 'A', 16)},
        {"XBin: 512 characters in the VGA's colours", "PLAIN.XB", XBinFile(widePlain), 16, 25, 0, 0x04,
         EightColours(VgaRegisters), "", Glyph(font16, 'A', 16), Glyph(font16, 256 + 'A', 16)},
        {"XBin: no font, 14 lines: the BIOS's 8x14", "ROM.XB", XBinFile(rom14), 14, 28, 14, 0, "", "", "", ""},
        {"XBin: a 19-line font, 21 rows", "TALL.XB", XBinFile(tall), 19, 21, 0, 0, "", "",
         Glyph(TestFont(256, 19), 'A', 19), ""},
        {"BinaryText named IBM VGA50: 50 rows", "A.BIN", cells + vga50, 8, 50, 8, 0, "", "", "", ""},
        {"ANSI named IBM EGA", "A.ANS", text + NamingFont(CharacterArtRecord("T", 80), "IBM EGA"), 14, 28, 14, 0, "",
         "", "", ""},
        {"ANSI named IBM EGA43", "A.ANS", text + NamingFont(CharacterArtRecord("T", 80), "IBM EGA43"), 8, 50, 8, 0, "",
         "", "", ""},
        {"ANSI in an Amiga font: the VGA's", "A.ANS", text + NamingFont(CharacterArtRecord("T", 80), "Amiga Topaz 1+"),
         16, 25, 16, 0, "", "", "", ""},
        {"ArtWorx: its font", "A.ADF", ArtWorxFile(cells, ega, adfFont), 16, 25, 0, 0, Identity, "*",
         Glyph(adfFont, 'A', 16), ""},
        {"iCE Draw: its font and palette", "A.IDF", IceDrawFile(0, 3, cells, adfFont, palette), 16, 25, 0, 0, Identity,
         dac, Glyph(adfFont, 'A', 16), ""},
        {"TundraDraw: the VGA's look", "A.TND", TundraHeader() + "tundra", 16, 25, 16, 0, "", "", "", ""},
        {"PCBoard: the VGA's look", "A.PCB", "@X1Fpcboard", 16, 25, 16, 0, "", "", "", ""},
    };
}

TEST_F(VgaLook, EachFormatShowsInItsFontAndColoursAndEscGivesTheVgaBack) {
    for (const LookCase& c : Cases()) {
        SetUp();
        Viewed = false;
        SimRun run = View(c.File, c.Bytes, SimEsc);
        EXPECT_EQ(run.ExitCode, 0) << c.Name;
        ASSERT_TRUE(Viewed) << c.Name;
        EXPECT_EQ(Viewing.CellHeight, c.Height) << c.Name;
        EXPECT_EQ(Viewing.Rows, c.Rows) << c.Name;
        EXPECT_EQ(Viewing.ViewRows, c.Rows) << c.Name;
        EXPECT_EQ(Viewing.RowScanLines, c.Height) << c.Name;
        EXPECT_EQ(Viewing.RomFont, c.RomFont) << c.Name;
        EXPECT_EQ(Viewing.Maps, c.Maps) << c.Name;
        EXPECT_EQ(Viewing.Registers, c.Registers.empty() ? VgaRegisters : c.Registers) << c.Name;
        if (c.Dac != "*") {
            EXPECT_EQ(Viewing.Dac, c.Dac.empty() ? Default.Dac : c.Dac) << c.Name;
        }
        if (!c.GlyphA.empty()) {
            EXPECT_EQ(Viewing.GlyphA, c.GlyphA) << c.Name;
        }
        if (!c.SecondGlyphA.empty()) {
            EXPECT_EQ(Viewing.SecondGlyphA, c.SecondGlyphA) << c.Name;
        }
        // Back in the browser: the VGA's font, colours and 80 x 25, without a mode set.
        EXPECT_EQ(Back.Mode, ColourTextMode) << c.Name;
        EXPECT_EQ(Back.CellHeight, 16) << c.Name;
        EXPECT_EQ(Back.Rows, 25) << c.Name;
        EXPECT_EQ(Back.RomFont, 16) << c.Name;
        EXPECT_EQ(Back.Maps, 0) << c.Name;
        EXPECT_EQ(Back.Registers, VgaRegisters) << c.Name;
        EXPECT_EQ(Back.Dac, Default.Dac) << c.Name;
        EXPECT_TRUE(Back.Blinking) << c.Name;
    }
}

// The user's own colours, read before the picture changed them, come back.
TEST_F(VgaLook, TheColoursReadBeforeThePictureComeBack) {
    for (int i = 0; i < 48; i++) Pc.Dac[i] = static_cast<uint8_t>(63 - i);
    Default = Now();
    XBinParts own;
    own.Palette = TestPalette(5), own.Data = PatternCells(8);
    View("OWN.XB", XBinFile(own), SimEsc);
    EXPECT_EQ(Viewing.Dac, own.Palette);
    EXPECT_EQ(Back.Dac, Default.Dac);
}

// Ctrl-Break in the view of a 512-character picture in its own 8-line font and
// colours ends the program with the VGA's look and 80 x 25.
TEST_F(VgaLook, CtrlBreakInTheViewGivesTheVgaBack) {
    XBinParts wide;
    wide.FontHeight = 8, wide.Font = TestFont(512, 8), wide.Characters512 = true, wide.Palette = TestPalette(2);
    wide.Data = PatternCells(8);
    SimRun run = View("WIDE.XB", XBinFile(wide), SimCtrlBreak);
    EXPECT_EQ(run.End, SimExited);
    EXPECT_EQ(run.ExitCode, 255);
    EXPECT_EQ(Viewing.Rows, 50);
    EXPECT_EQ(Viewing.Maps, 0x04);
    VgaState end = Now();
    EXPECT_EQ(end.Mode, ColourTextMode);
    EXPECT_EQ(end.CellHeight, 16);
    EXPECT_EQ(end.Rows, 25);
    EXPECT_EQ(end.RomFont, 16);
    EXPECT_EQ(end.Maps, 0);
    EXPECT_EQ(end.Registers, VgaRegisters);
    EXPECT_EQ(end.Dac, Default.Dac);
}

}  // namespace
