// The terminal screen: which cells of the emulated PC's video memory are shown,
// and whether the escape sequences drawn for them make a terminal (libvterm,
// 80x25 with autowrap off as drift sets it) show exactly those cells, redrawing
// only what changed; a picture's own palette and character set.

#include <gtest/gtest.h>
#include <vterm.h>

#include <locale.h>
#include <stdlib.h>

#include <string>

#include "platform/display.h"
#include "platform/canvas.h"
#include "platform/emulated/pc.h"
#include "platform/picture_look.h"
#include "platform/host/terminal/terminal_screen.h"
#include "platform/sim/sim.h"

namespace {

const int CellCount = TerminalRows * TerminalColumns;

void StoreCell(int cell, uint8_t character, uint8_t attribute) {
    StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(cell * 2), character);
    StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(cell * 2 + 1), attribute);
}

void SetDisplayStart(uint16_t cell, uint8_t rowScan) {
    WritePortWord(CrtcIndexPort, static_cast<uint16_t>((cell >> 8) << 8 | CrtcStartAddressHigh));
    WritePortWord(CrtcIndexPort, static_cast<uint16_t>((cell & 0xFF) << 8 | CrtcStartAddressLow));
    WritePortWord(CrtcIndexPort, static_cast<uint16_t>(rowScan << 8 | CrtcPresetRowScan));
}

TEST(TerminalCells, BlankBlinkAndColourRules) {
    struct Case {
        uint8_t Character, Attribute;
        bool BlinkVisible;
        TerminalCell Cell;
    } cases[] = {
        {0x00, 0x1E, true, {0x20, BlankForeground, 1}},  // 00h is a blank cell
        {0x20, 0x4F, true, {0x20, BlankForeground, 4}},  // and so is 20h
        {'A', 0x1E, true, {'A', 14, 1}},
        {0xDB, 0x07, true, {0x2588, 7, 0}},  // through the CP437 table
        {0xFF, 0x07, true, {0x00A0, 7, 0}},
        {'A', 0xF0, true, {'A', 0, 7}},                  // bit 7 blinks; backgrounds are 0-7
        {'A', 0x9E, false, {0x20, BlankForeground, 1}},  // a blinking cell's hidden phase
        {'A', 0x1E, false, {'A', 14, 1}},                // a steady cell ignores the phase
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellOf(c.Character, c.Attribute, c.BlinkVisible), c.Cell)
            << std::hex << int(c.Character) << " " << int(c.Attribute) << " " << c.BlinkVisible;
}

// Each row of video memory holds its own number in column 1.
void NumberRows() {
    for (int row = 0; row < 409; row++) StoreCell(row * 80, static_cast<uint8_t>(row), 0x07);
}

TEST(TerminalCells, ShowWholeRowsFromTheDisplayStart) {
    SimReset(true);
    NumberRows();
    struct Case {
        uint16_t StartCell;
        uint8_t RowScan;
        int TopRow;
    } cases[] = {
        {0, 0, 0}, {0, 7, 0}, {0, 8, 1}, {0, 15, 1}, {80, 0, 1}, {800, 9, 11}, {18400, 3, 230},
    };
    TerminalView view;
    for (const Case& c : cases) {
        SetDisplayStart(c.StartCell, c.RowScan);
        VisibleCells(view, DisplayStartCell(), PresetRowScan(), 0, true);
        const std::vector<TerminalCell>& cells = view.Cells;
        for (int row = 0; row < TerminalRows; row++)
            EXPECT_EQ(cells[row * 80].Glyph, CellOf(static_cast<uint8_t>(c.TopRow + row), 0x07, true).Glyph)
                << "start " << c.StartCell << " scan " << int(c.RowScan) << " row " << row;
    }
}

TEST(TerminalCells, RowsPastTheVgaWindowAreBlackAndBlank) {
    SimReset(false);  // a standard VGA: 32 KB, rows 1-204 and 64 cells of row 205
    for (int cell = 0; cell < 32768; cell++) StoreCell(cell, 'X', 0x1F);
    SetDisplayStart(190 * 80, 0);
    TerminalView view;
    VisibleCells(view, DisplayStartCell(), PresetRowScan(), 0, true);
    const std::vector<TerminalCell>& cells = view.Cells;
    const TerminalCell x = {'X', 15, 1}, black = {0x20, BlankForeground, 0};
    EXPECT_EQ(cells[13 * 80 + 79], x);  // row 204
    EXPECT_EQ(cells[14 * 80 + 63], x);  // row 205, column 64
    EXPECT_EQ(cells[14 * 80 + 64], black);
    EXPECT_EQ(cells[24 * 80 + 79], black);
}

// ---- drawing, read back through a terminal emulator ----

class Terminal {
  public:
    Terminal() : Vt(vterm_new(TerminalRows, TerminalColumns)) {
        vterm_set_utf8(Vt, 1);
        Screen = vterm_obtain_screen(Vt);
        vterm_screen_reset(Screen, 1);
        Write("\x1b[?7l");  // autowrap off, as drift sets it
    }
    ~Terminal() { vterm_free(Vt); }
    void Write(const std::string& bytes) { vterm_input_write(Vt, bytes.data(), bytes.size()); }
    VTermScreenCell Cell(int index) const {
        VTermScreenCell cell;
        vterm_screen_get_cell(Screen, VTermPos{index / TerminalColumns, index % TerminalColumns}, &cell);
        return cell;
    }

  private:
    VTerm* Vt;
    VTermScreen* Screen;
};

// The colour the terminal shows, as a VGA colour number: from 24-bit RGB, or from
// the terminal's 16 (SGR red, green, blue order) back to the VGA's.
int VgaColourOf(const VTermColor& colour) {
    if (VTERM_COLOR_IS_RGB(&colour)) {
        uint32_t rgb = uint32_t(colour.rgb.red) << 16 | colour.rgb.green << 8 | colour.rgb.blue;
        for (int i = 0; i < 16; i++)
            if (VgaPalette[i] == rgb) return i;
        return -1;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
        static const int VgaOfSgr[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        return VgaOfSgr[colour.indexed.idx & 7] | (colour.indexed.idx & 8);
    }
    return -1;
}

void ExpectShows(const Terminal& terminal, const std::vector<TerminalCell>& cells, const char* when) {
    int wrong = 0;
    for (int i = 0; i < CellCount && wrong < 5; i++) {
        VTermScreenCell shown = terminal.Cell(i);
        uint32_t glyph = shown.chars[0] ? shown.chars[0] : 0x20;
        bool same = glyph == cells[i].Glyph &&
                    static_cast<TerminalColour>(VgaColourOf(shown.bg)) == cells[i].Background &&
                    (cells[i].Foreground == BlankForeground ||
                     static_cast<TerminalColour>(VgaColourOf(shown.fg)) == cells[i].Foreground);
        if (!same) {
            wrong++;
            ADD_FAILURE() << when << ": cell " << i % 80 + 1 << "," << i / 80 + 1 << " shows " << std::hex << glyph
                          << " fg " << VgaColourOf(shown.fg) << " bg " << VgaColourOf(shown.bg) << ", wanted "
                          << cells[i].Glyph << " fg " << int(cells[i].Foreground) << " bg " << int(cells[i].Background);
        }
    }
}

// A screen of every character and colour, blanks and blinking cells among them.
void Picture(TerminalView& view, unsigned seed) {
    view.Columns = TerminalColumns;
    view.Rows = TerminalRows;
    view.Cells.resize(CellCount);
    std::vector<TerminalCell>& cells = view.Cells;
    for (int i = 0; i < CellCount; i++) {
        unsigned value = (i + seed) * 2654435761u;
        cells[i] = CellOf(static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 20), (value >> 3) & 1);
    }
}

class TerminalDrawing : public ::testing::TestWithParam<TerminalColours> {};

TEST_P(TerminalDrawing, TerminalShowsTheCellsAndOnlyChangesAreSent) {
    TerminalScreen screen;
    ResetTerminalScreen(screen, GetParam(), true);
    Terminal terminal;
    TerminalView view;
    std::vector<TerminalCell>& cells = view.Cells;
    std::string output;

    Picture(view, 1);
    DrawTerminalScreen(screen, view, output);
    terminal.Write(output);
    ExpectShows(terminal, cells, "first frame");

    // Nothing changed: nothing is sent.
    output.clear();
    DrawTerminalScreen(screen, view, output);
    EXPECT_EQ(output, "");

    // One cell in the bottom-right corner and a few others: only they are sent, and
    // the corner does not scroll the terminal.
    cells[CellCount - 1] = CellOf('Z', 0x4E, true);
    cells[0] = CellOf(0xB1, 0x19, true);
    cells[1000] = CellOf(0x20, 0x30, true);
    output.clear();
    DrawTerminalScreen(screen, view, output);
    terminal.Write(output);
    EXPECT_LT(output.size(), 3u * 60);  // a full frame is tens of kilobytes
    ExpectShows(terminal, cells, "three cells changed");

    // Every cell changes, as when the view moves a row.
    Picture(view, 81);
    output.clear();
    DrawTerminalScreen(screen, view, output);
    terminal.Write(output);
    ExpectShows(terminal, cells, "moved a row");

    // A terminal whose contents are lost (a resize) is cleared and drawn anew.
    terminal.Write("\x1b[0m\x1b[2J");
    screen.Known = false;
    output.clear();
    DrawTerminalScreen(screen, view, output);
    terminal.Write(output);
    ExpectShows(terminal, cells, "after a full redraw");
}

INSTANTIATE_TEST_SUITE_P(Colours, TerminalDrawing, ::testing::Values(SixteenColours, Colours256, TrueColours),
                         [](const ::testing::TestParamInfo<TerminalColours>& info) {
                             return std::string(info.param == TrueColours  ? "TrueColour"
                                                : info.param == Colours256 ? "Colours256"
                                                                           : "SixteenColours");
                         });

// A picture's look in the terminal: its palette's colours as 24-bit ones (each
// colour here near one of xterm's cube, the nearest of its 256), ISO
// 8859-1 for an Amiga font, and with 512 glyphs the foreground's 8 colours.
TEST(TerminalCells, APicturesPaletteFontAndCharacterSet) {
    SimReset();
    SimUseFullCanvas();
    ResetPictureLook();
    OpenCanvas(80);
    const uint8_t cells[][2] = {{'A', 0x1E}, {0xE9, 0x4F}, {0x85, 0x07}};
    for (int i = 0; i < 3; i++) StoreCanvasCell(static_cast<uint32_t>(i * 2), cells[i][0], cells[i][1]);
    // Colour n: red 95, green 135 + 40 x (n % 3), blue 0 or 255.
    uint8_t dac[48];
    uint32_t rgb[16];
    for (int n = 0; n < 16; n++) {
        rgb[n] = 95u << 16 | (135u + 40 * (n % 3)) << 8 | (n & 1 ? 255u : 0u);
        for (int c = 0; c < 3; c++) dac[3 * n + c] = static_cast<uint8_t>((rgb[n] >> (16 - 8 * c) & 0xFF) >> 2);
        rgb[n] = DacColour(dac + 3 * n);  // as the DAC's 6 bits give them back
    }
    SetPicturePalette(dac);
    TerminalView view;
    VisibleCells(view, 0, 0, 0, true);
    EXPECT_EQ(view.Cells[0], (TerminalCell{'A', CanvasColourSet | rgb[14], CanvasColourSet | rgb[1]}));
    EXPECT_EQ(view.Cells[1].Glyph, 0x398u) << "CP437's theta";
    EXPECT_EQ(view.Cells[2].Glyph, 0xE0u) << "CP437's a grave";

    UsePictureFont(BuiltInFont::Topaz2Plus);
    VisibleCells(view, 0, 0, 0, true);
    EXPECT_EQ(view.Cells[1].Glyph, 0xE9u) << "ISO 8859-1's e acute";
    EXPECT_EQ(view.Cells[2], (TerminalCell{0x20, BlankForeground, CanvasColourSet | rgb[0]})) << "a control code";

    BeginPictureFont(512, 16);
    VisibleCells(view, 0, 0, 0, true);
    EXPECT_EQ(view.Cells[0].Foreground, CanvasColourSet | rgb[6]) << "bit 3 chose the glyphs";
    EXPECT_EQ(view.Cells[1].Foreground, CanvasColourSet | rgb[7]);

    // The terminal shows them: 24-bit, or the nearest of its 256.
    for (TerminalColours colours : {TrueColours, Colours256}) {
        TerminalScreen screen;
        ResetTerminalScreen(screen, colours, true);
        Terminal terminal;
        std::string output;
        DrawTerminalScreen(screen, view, output);
        terminal.Write(output);
        VTermScreenCell shown = terminal.Cell(0);
        if (colours == TrueColours) {
            ASSERT_TRUE(VTERM_COLOR_IS_RGB(&shown.fg));
            EXPECT_EQ(uint32_t(shown.fg.rgb.red) << 16 | shown.fg.rgb.green << 8 | shown.fg.rgb.blue, rgb[6]);
        } else {
            ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown.fg));
            // rgb[6]: 95, 135, 0 on the cube: 16 + 36 x 1 + 6 x 2 + 0.
            EXPECT_EQ(shown.fg.indexed.idx, 64);
        }
    }
    CloseCanvas();
}

// Without UTF-8 every glyph is sent as its nearest ASCII, one byte a cell.
TEST(TerminalDrawingInAscii, SendsTheNearestAsciiOfEachGlyph) {
    TerminalScreen screen;
    ResetTerminalScreen(screen, TrueColours, false);
    TerminalView view;
    view.Columns = TerminalColumns;
    view.Rows = TerminalRows;
    view.Cells.resize(CellCount);
    std::vector<TerminalCell>& cells = view.Cells;
    const char row[] = "\xC9\xCD\xCD\xBB\xB3\xB0\xB1\xB2\xDB\xDC\xDF\xDD\xDE \x82t\x82 \x10\x11\x18\x19 A\x01\xFF";
    const char ascii[] = "+==+|.:%#_\"[] ete ><^v Ao ";
    const int length = sizeof row - 1;
    for (int i = 0; i < CellCount; i++) cells[i] = CellOf(i < length ? static_cast<uint8_t>(row[i]) : ' ', 0x07, true);
    std::string output;
    DrawTerminalScreen(screen, view, output);
    for (unsigned char c : output) ASSERT_LT(c, 0x80) << "a byte outside ASCII";
    Terminal terminal;
    terminal.Write(output);
    std::string shown;
    for (int i = 0; i < length; i++)
        shown += static_cast<char>(terminal.Cell(i).chars[0] ? terminal.Cell(i).chars[0] : ' ');
    EXPECT_EQ(shown, ascii);
}

// The locale's character set: LC_ALL over LC_CTYPE over LANG, and a locale that is
// not installed by its name.
TEST(TerminalLocale, UsesUtf8WhereTheLocaleSaysSo) {
    struct Case {
        const char *All, *Ctype, *Lang;
        bool Utf8;
    } cases[] = {
        {"C.UTF-8", nullptr, nullptr, true},
        {"C", nullptr, "C.UTF-8", false},
        {nullptr, "POSIX", "C.UTF-8", false},
        {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, nullptr, "xx_NOWHERE.UTF-8", true},
        {nullptr, nullptr, "xx_NOWHERE.utf8", true},
        {nullptr, nullptr, "xx_NOWHERE.ISO-8859-1", false},
        {"", "", "", false},
        {nullptr, nullptr, nullptr, false},
    };
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::string saved[3];
    bool had[3];
    for (int v = 0; v < 3; v++) {
        const char* value = getenv(names[v]);
        had[v] = value != nullptr;
        if (value) saved[v] = value;
    }
    for (const Case& c : cases) {
        const char* values[] = {c.All, c.Ctype, c.Lang};
        for (int v = 0; v < 3; v++) {
            if (values[v]) setenv(names[v], values[v], 1);
            else unsetenv(names[v]);
        }
        EXPECT_EQ(LocaleUsesUtf8(), c.Utf8)
            << (c.All ? c.All : "-") << " " << (c.Ctype ? c.Ctype : "-") << " " << (c.Lang ? c.Lang : "-");
    }
    for (int v = 0; v < 3; v++) {
        if (had[v]) setenv(names[v], saved[v].c_str(), 1);
        else unsetenv(names[v]);
    }
    EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "C");  // as the program started
}

// ---- names in UTF-8 over the browser's cells ----

const uint32_t Rest = WideGlyphRest;

TEST(TerminalLabels, TextsAreCutToTheirWidthInCellsKeepingTheExtension) {
    struct Case {
        const char* Text;
        int Width;
        std::vector<uint32_t> Glyphs;
    } cases[] = {
        {"ab.ans", 8, {'a', 'b', '.', 'a', 'n', 's', ' ', ' '}},
        {"\u65e5\u672c.ans", 8, {0x65E5, Rest, 0x672C, Rest, '.', 'a', 'n', 's'}},
        // too wide: the start as far as it fits whole, "~" and the extension
        {"\u65e5\u672c\u306e\u30a2.ans", 9, {0x65E5, Rest, 0x672C, Rest, '~', '.', 'a', 'n', 's'}},
        {"\u65e5\u672c\u306e\u30a2.ans", 8, {0x65E5, Rest, '~', '.', 'a', 'n', 's', ' '}},
        {"abcdefgh.longext", 8, {'a', 'b', 'c', 'd', 'e', 'f', 'g', '~'}},  // an extension wider than half
        // control characters, malformed UTF-8 and marks of no width
        {"a\x1b"
         "b\xff"
         "e\u0301",
         6,
         {'a', 0xBF, 'b', 0xFFFD, 'e', ' '}},
    };
    for (const Case& c : cases) EXPECT_EQ(LabelGlyphs(c.Text, c.Width), c.Glyphs) << c.Text << " in " << c.Width;
}

TEST(TerminalLabels, ANameIsShownOverItsCellsWhileTheyStayAsTheyWere) {
    SimReset(true);
    for (int column = 3; column < 13; column++) StoreCell(14 * 80 + column, column == 3 ? 0xA8 : ' ', 0x2F);
    TextRef name(reinterpret_cast<const uint8_t*>("\u65e5\u672c.ans"), 10);
    LabelCells(4, 15, 10, name);
    TerminalScreen screen;
    ResetTerminalScreen(screen, SixteenColours, true);
    Terminal terminal;
    TerminalView view;
    std::string output;
    VisibleCells(view, 0, 0, 0, true);
    LabelView(view, true);
    DrawTerminalScreen(screen, view, output);
    terminal.Write(output);
    const int at = 14 * 80 + 3;
    for (auto shown : {std::pair<int, uint32_t>{0, 0x65E5}, {2, 0x672C}, {4, '.'}, {7, 's'}}) {
        VTermScreenCell cell = terminal.Cell(at + shown.first);
        EXPECT_EQ(cell.chars[0], shown.second) << "column " << 4 + shown.first;
        EXPECT_EQ(VgaColourOf(cell.bg), 2) << "column " << 4 + shown.first;
    }
    EXPECT_EQ(terminal.Cell(at).width, 2);
    EXPECT_EQ(VgaColourOf(terminal.Cell(at).fg), 15);
    // Drawn once, nothing more goes out while nothing changes.
    output.clear();
    VisibleCells(view, 0, 0, 0, true);
    LabelView(view, true);
    DrawTerminalScreen(screen, view, output);
    EXPECT_EQ(output, "");
    // Its cells written over: the label is gone, and the cells are shown.
    StoreCell(at + 5, 'X', 0x07);
    VisibleCells(view, 0, 0, 0, true);
    LabelView(view, true);
    EXPECT_EQ(view.Cells[at].Glyph, 0xBFu);  // CP437's A8h
    EXPECT_EQ(view.Cells[at + 5].Glyph, static_cast<uint32_t>('X'));
}

}  // namespace
