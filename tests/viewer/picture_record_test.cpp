// What a picture's SAUCE record asks of the display: iCE colours, letter spacing,
// the aspect, the width and the font, and the key that toggles blink. The record changes how
// the display shows the picture, never what is drawn into the canvas.

#include "platform/emulated/pc.h"
#include "platform/machine.h"
#include "tests/support/system_test.h"
#include "viewer/viewer.h"

namespace {

// A picture file of a few rows that ends in a record of character art with the
// given file type, flags and width.
std::string PictureWithRecord(uint8_t flags, uint16_t width = 0, uint8_t dataType = 1, uint8_t fileType = 1) {
    return "\x1b[5;44mblink or bright\r\n\x1b[0mnext\r\n" + TypedSauceRecord("Flags", dataType, fileType, width, flags);
}

// What the display was asked for while the viewer waited for its first key.
struct Look {
    bool Blinking;
    uint8_t CellDots;
    bool Stretched;
};

class Record : public SystemTest {
  protected:
    // Views the picture until Esc; the look while it was shown, and after.
    Look View(const std::string& file, Look& after, const std::vector<int>& keys = {}) {
        SimAddFile("C:\\PIC.ANS", file);
        Look shown = {};
        bool seen = false;
        SimOnKeyWait([&] {
            if (seen) return;
            seen = true;
            shown = Look{PcBlinking(), CellDots(), Pc.PixelsStretched};
        });
        std::vector<int> typed = keys;
        typed.push_back(SimEsc);
        // Once the picture is all shown: an ANSiMation plays first.
        SimKeys(20, typed);
        SimCall([] { ViewPicture("PIC.ANS"); });
        after = Look{PcBlinking(), CellDots(), Pc.PixelsStretched};
        return shown;
    }
};

struct FlagCase {
    const char* Name;
    uint8_t DataType, FileType, Flags;
    bool Blinking;
    uint8_t CellDots;
    bool Stretched;
};

// clang-format off
const FlagCase FlagCases[] = {
    {"no flags: blink, 9-pixel cells, square pixels",   1, 1, 0x00, true,  9, false},
    {"iCE colours turn blink off",                      1, 1, 0x01, false, 9, false},
    {"letter spacing 01 asks for 8-pixel cells",        1, 1, 0x02, true,  8, false},
    {"letter spacing 10 asks for 9-pixel cells",        1, 1, 0x04, true,  9, false},
    {"letter spacing 11 is the display's usual",        1, 1, 0x06, true,  9, false},
    {"aspect 01 stretches",                             1, 1, 0x08, true,  9, true},
    {"aspect 10 keeps square pixels",                   1, 1, 0x10, true,  9, false},
    {"all of them at once",                             1, 1, 0x0B, false, 8, true},
    {"ASCII and ANSiMation carry flags too",            1, 2, 0x03, false, 8, false},
    {"other file types of character art do not",       1, 3, 0x03, true,  9, false},
    {"other data types do not",                         2, 1, 0x03, true,  9, false},
};
// clang-format on

class Flags : public Record, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(Flags, AskTheDisplayAndArePutBackAfterTheView) {
    const FlagCase& c = GetParam();
    Look after;
    Look shown = View(PictureWithRecord(c.Flags, 0, c.DataType, c.FileType), after);
    EXPECT_EQ(shown.Blinking, c.Blinking);
    EXPECT_EQ(shown.CellDots, c.CellDots);
    EXPECT_EQ(shown.Stretched, c.Stretched);
    EXPECT_TRUE(after.Blinking);
    EXPECT_EQ(after.CellDots, 9);
    EXPECT_FALSE(after.Stretched);
}

INSTANTIATE_TEST_SUITE_P(Records, Flags, ::testing::ValuesIn(FlagCases),
                         [](const ::testing::TestParamInfo<FlagCase>& info) { return CaseName(info.param.Name); });

TEST_F(Record, DrawsTheSameCellsWhateverTheFlags) {
    SimAddFile("C:\\PLAIN.ANS", PictureWithRecord(0x00));
    LoadPicture("PLAIN.ANS");
    std::string plain(reinterpret_cast<const char*>(Pc.VideoMemory), sizeof Pc.VideoMemory);
    for (uint8_t flags : {0x01, 0x02, 0x0B, 0x1F}) {
        SetUp();
        SimAddFile("C:\\FLAGS.ANS", PictureWithRecord(flags));
        SimCall([] { LoadPicture("FLAGS.ANS"); });
        EXPECT_TRUE(std::string(reinterpret_cast<const char*>(Pc.VideoMemory), sizeof Pc.VideoMemory) == plain)
            << "flags " << int(flags);
    }
}

// Only what a record changes is put back: a picture without flags touches no
// register of the VGA and no BIOS service of the blink.
TEST_F(Record, APictureWithoutFlagsLeavesTheVgaRegistersAlone) {
    Look after;
    View(PictureWithRecord(0x00), after);
    for (const SimPortWrite& w : SimPortWrites()) {
        EXPECT_TRUE(w.Port == 0x3D4 || w.Port == 0x3D5) << std::hex << w.Port;
    }
}

TEST_F(Record, The8PixelSwitchIsTheVgasOwnSequence) {
    Look after;
    View(PictureWithRecord(0x02), after);
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    for (const SimPortWrite& w : SimPortWrites()) {
        if (w.Port != 0x3D4 && w.Port != 0x3D5) writes.push_back({w.Port, w.Value});
    }
    // Sequencer reset, clocking mode bit 0, the 25 MHz clock, sequencer running,
    // panning 0; and back: 9-pixel cells, the 28 MHz clock, panning 8.
    std::vector<std::pair<uint16_t, uint8_t>> expected = {
        {0x3C4, 0x01}, {0x3C4, 0x00}, {0x3C5, 0x01}, {0x3C4, 0x01}, {0x3C5, 0x01}, {0x3C2, 0x63}, {0x3C4, 0x00},
        {0x3C5, 0x03}, {0x3C0, 0x33}, {0x3C0, 0x00}, {0x3C4, 0x01}, {0x3C4, 0x00}, {0x3C5, 0x01}, {0x3C4, 0x01},
        {0x3C5, 0x00}, {0x3C2, 0x67}, {0x3C4, 0x00}, {0x3C5, 0x03}, {0x3C0, 0x33}, {0x3C0, 0x08},
    };
    EXPECT_EQ(writes, expected);
}

TEST_F(Record, BTogglesBlinkAndBrightBackgroundsUntilTheViewEnds) {
    const struct {
        uint8_t Flags;
        std::vector<int> Keys;
        bool Blinking;  // when the last key has been read
    } cases[] = {
        {0x00, {'b'}, false}, {0x00, {'B', 'b'}, true}, {0x01, {'b'}, true},
        {0x00, {'x'}, true},  {0x00, {0, 66}, true},  // F8: its scan code is no B
    };
    for (const auto& c : cases) {
        SetUp();
        SimAddFile("C:\\PIC.ANS", PictureWithRecord(c.Flags));
        bool blinking = true;
        SimOnKeyWait([&] { blinking = PcBlinking(); });
        std::vector<int> keys = c.Keys;
        SimKeys(2, keys);
        SimKeysLater(2, {SimEsc});
        SimCall([] { ViewPicture("PIC.ANS"); });
        EXPECT_EQ(blinking, c.Blinking) << int(c.Flags) << " " << c.Keys.size();
        EXPECT_TRUE(PcBlinking());
    }
}

TEST_F(Record, BTogglesWhileGliding) {
    std::string tall;
    for (int r = 0; r < 60; r++) tall += "row\r\n";
    SimAddFile("C:\\TALL.ANS", tall);
    std::vector<bool> blinking;
    SimOnFrame([&] { blinking.push_back(PcBlinking()); });
    SimKeys(3, {'b'});
    SimKeys(6, {SimEsc});
    SimCall([] { ViewPicture("TALL.ANS"); });
    ASSERT_GT(blinking.size(), 6u);
    EXPECT_TRUE(blinking[2]);
    EXPECT_FALSE(blinking[5]);
    EXPECT_TRUE(PcBlinking());
}

// Character art, PCBoard and TundraDraw give TInfo1; BinaryText twice its file type.
TEST_F(Record, GivesTheWidthOfTheFormatsThatHaveOne) {
    const struct {
        uint8_t DataType, FileType;
        uint16_t Width, Columns;
    } cases[] = {{1, 1, 132, 132}, {1, 0, 100, 100}, {1, 2, 160, 160}, {1, 1, 0, 0},    {1, 8, 132, 132},
                 {1, 4, 90, 90},   {1, 5, 132, 0},   {5, 1, 132, 2},   {5, 80, 0, 160}, {6, 0, 132, 0}};
    for (const auto& c : cases) {
        SetUp();
        SimAddFile("C:\\W.ANS", PictureWithRecord(0, c.Width, c.DataType, c.FileType));
        LoadPicture("W.ANS");
        EXPECT_EQ(RecordedColumns(), c.Columns) << int(c.DataType) << " " << int(c.FileType);
        EXPECT_EQ(Canvas.Columns, 80);  // the VGA keeps its width
    }
}

// ESC [ ? 33 h and l, the picture's own word on iCE colours: the last one read wins
// over the record's flag, wherever in the file it stands (a piece of its own, cut
// between two pieces, in a list of modes), and B still toggles. Other private
// modes, and 33 without the "?", change nothing; nor does any of them change a cell.
struct StreamIceCase {
    const char* Name;
    std::string Text;
    uint8_t Flags;
    bool Blinking;
};

const std::string PrivateOn = "\x1b[?33h", PrivateOff = "\x1b[?33l";

// clang-format off
const StreamIceCase StreamIceCases[] = {
    {"on at the start", PrivateOn + "\x1b[5;44mAB\r\n", 0x00, false},
    {"on at the end", "\x1b[5;44mAB\r\n" + PrivateOn, 0x00, false},
    {"on in the middle of a row", "\x1b[5;44mA" + PrivateOn + "B\r\n", 0x00, false},
    {"on, cut across the 255-byte pieces", std::string(250, 'A') + PrivateOn + "\r\n", 0x00, false},
    {"on, then off: the last wins", PrivateOn + "AB\r\n" + PrivateOff, 0x00, true},
    {"off over the record's flag", PrivateOff + "AB\r\n", 0x01, true},
    {"on beside the record's flag", PrivateOn + "AB\r\n", 0x01, false},
    {"the record's flag alone", "AB\r\n", 0x01, false},
    {"in a list of modes", "\x1b[?7;33hAB\r\n", 0x00, false},
    {"033 is 33", "\x1b[?033hAB\r\n", 0x00, false},
    {"another private mode", "\x1b[?7hAB\r\n", 0x00, true},
    {"33 without the mark", "\x1b[33hAB\r\n", 0x00, true},
    {"the mark not first", "\x1b[3?3hAB\r\n", 0x00, true},
    {"off over nothing", PrivateOff + "AB\r\n", 0x00, true},
};
// clang-format on

TEST_F(Record, TakesICEColoursFromThePicturesOwnSequences) {
    for (const StreamIceCase& c : StreamIceCases) {
        SetUp();
        SimAddFile("C:\\PIC.ANS", c.Text + TypedSauceRecord("Ice", 1, 1, 0, c.Flags));
        // The look at each wait for a key: as loaded, then after B.
        std::vector<bool> blinking;
        SimOnKeyWait([&] { blinking.push_back(PcBlinking()); });
        SimKeys(2, {'b'});
        SimKeys(3, {SimEsc});
        SimCall([] { ViewPicture("PIC.ANS"); });
        EXPECT_EQ(blinking, (std::vector<bool>{c.Blinking, !c.Blinking})) << c.Name;
        EXPECT_TRUE(PcBlinking()) << c.Name;  // the browser blinks again
        EXPECT_EQ(SimChar(1, 1), 'A') << c.Name;
        if (c.Text.find("AB") != std::string::npos) {
            EXPECT_EQ(SimRowText(1, 1, 3), std::string("AB") + '\0') << c.Name;
        }
    }
}

struct FontCase {
    const char* Name;  // as the record holds it: up to 22 bytes, NUL-padded
    uint8_t DataType, Flags;
    BuiltInFont Font;
    uint8_t CellDots, CellHeight;
};

// clang-format off
const FontCase FontCases[] = {
    {"",                      1, 0x00, BuiltInFont::Vga,        9, 16},
    {"IBM VGA",               1, 0x02, BuiltInFont::Vga,        8, 16},
    {"IBM VGA 437",           1, 0x00, BuiltInFont::Vga,        9, 16},
    {"IBM VGA50",             1, 0x00, BuiltInFont::Vga50,      9,  8},
    {"IBM VGA50 850",         1, 0x00, BuiltInFont::Vga50,      9,  8},  // code page 437's glyphs
    {"IBM VGA25G 866",        1, 0x00, BuiltInFont::Vga25G,     9, 16},  // the VGA's 8x16 glyphs
    {"IBM EGA",               1, 0x02, BuiltInFont::Ega,        8, 14},
    {"IBM EGA43 MIK",         1, 0x00, BuiltInFont::Ega43,      9,  8},
    {"IBM EGA   ",            1, 0x00, BuiltInFont::Ega,        9, 14},  // padded with spaces
    {"IBM EGA 999",           1, 0x00, BuiltInFont::Vga,        9, 16},  // no such code page: unknown
    {"IBM VGA50x",            1, 0x00, BuiltInFont::Vga,        9, 16},
    {"C64 PETSCII unshifted", 1, 0x00, BuiltInFont::Vga,        9, 16},
    {"Amiga Topaz 2+",        1, 0x04, BuiltInFont::Topaz2Plus, 8, 16},  // the Amiga's 8 pixels, whatever the flags
    {"Amiga Topaz 1",         1, 0x00, BuiltInFont::Topaz1,     8, 16},
    {"Amiga mO'sOul",         1, 0x00, BuiltInFont::MoSoul,     8, 16},
    {"Amiga MicroKnight+",    1, 0x00, BuiltInFont::MicroKnightPlus, 8, 16},
    {"Amiga Wobbly",          1, 0x00, BuiltInFont::Topaz1,     8, 16},  // an Amiga font drift lacks: Topaz
    {" Amiga Topaz 1",        1, 0x00, BuiltInFont::Vga,        9, 16},
    {"IBM VGA50",             5, 0x00, BuiltInFont::Vga50,      9,  8},  // BinaryText names its font too
    {"IBM VGA50",             2, 0x00, BuiltInFont::Vga,        9, 16},  // a bitmap's record does not
};
// clang-format on

// The font the record names while the picture is shown, its rows as tall as the
// font's cells; the VGA's after the view.
TEST_F(Record, NamesTheFontThePictureIsShownIn) {
    for (const FontCase& c : FontCases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.Name << "\", data type " << int(c.DataType));
        SetUp();
        std::string file = PictureWithRecord(c.Flags, 0, c.DataType, 1);
        std::string name = c.Name;
        file.replace(file.size() - 128 + 106, name.size(), name);
        SimAddFile("C:\\PIC.ANS", file);
        BuiltInFont font = BuiltInFont::Vga;
        uint8_t dots = 0, height = 0;
        SimOnKeyWait([&] {
            font = Pc.Look.Font;
            dots = CellDots();
            height = BiosCellHeight();
        });
        SimKeys(2, {SimEsc});
        SimCall([] { ViewPicture("PIC.ANS"); });
        EXPECT_EQ(font, c.Font);
        EXPECT_EQ(dots, c.CellDots);
        EXPECT_EQ(height, c.CellHeight);
        EXPECT_EQ(Pc.Look.Font, BuiltInFont::Vga) << "after the view";
        EXPECT_EQ(BiosCellHeight(), 16) << "after the view";
        EXPECT_EQ(CellDots(), 9) << "after the view";
    }
}

}  // namespace
