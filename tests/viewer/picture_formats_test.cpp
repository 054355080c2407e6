// The formats besides ANSI: each loader's cells, widths, bounds and notices on the
// simulated PC's canvases, from small files made by their layouts; and the choice
// of format by record, magic and extension.

#include <set>

#include "platform/canvas.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/emulated/pc.h"
#include "platform/picture_look.h"
#include "platform/sauce_record.h"
#include "tests/support/format_files.h"
#include "tests/support/system_test.h"
#include "viewer/picture_formats.h"
#include "viewer/viewer.h"

namespace {

// A cell a loaded picture should hold. Column and Row count from 1, as SimCanvasChar and
// SimCanvasAttr do, and Attr is the text attribute with the background in its high four bits.
struct Cell {
    int Column, Row;
    uint8_t Char, Attr;
};

// Loads small files made in memory and looks at what they leave in the shared state: the canvas,
// Interpreter.MaxRow, the Loader's notice and the display's look. A test may load several files,
// so the loading helpers set the simulated PC up anew before every file.
class Formats : public SystemTest {
  protected:
    // Loads bytes under name on the VGA's canvas, or on the full canvas.
    void Load(const std::string& name, const std::string& bytes, bool full = false) {
        // The test framework calls SetUp once for a test, not once for a file, so it is called
        // again here. The canvas is chosen and the file added after it, as both belong to the
        // machine it sets up.
        SetUp();
        if (full) SimUseFullCanvas();
        SimAddFile("C:\\" + name, bytes);
        // The bare name is enough: it is looked up in the current directory, where the line above
        // put the file.
        LoadPicture(name.c_str());
    }
    static std::string Notice() { return Text(Loader.PictureNotice); }
    // Naming the struct here also declares it in the namespace, so the fixture can refer to it
    // before its definition. The body has to wait until LoadCase is complete.
    void RunCases(const std::vector<struct LoadCase>& cases);
};

// Checks just the cells listed, so a case names the corners and edges where a wrong width or a
// lost byte would show. A mismatch is reported and the check goes on.
void ExpectCells(const std::vector<Cell>& cells, const std::string& name) {
    for (const Cell& c : cells) {
        EXPECT_EQ(SimCanvasChar(c.Column, c.Row), c.Char) << name << " at " << c.Column << "," << c.Row;
        EXPECT_EQ(SimCanvasAttr(c.Column, c.Row), c.Attr) << name << " at " << c.Column << "," << c.Row;
    }
}

// An XBin's parts without font, palette or compression. The size is not held against the data,
// which lets a case claim more or fewer rows than its cells fill.
XBinParts Cells(uint16_t width, uint16_t height, const std::string& data) {
    XBinParts parts;
    parts.Width = width;
    parts.Height = height;
    parts.Data = data;
    return parts;
}

// One file and what its load must leave. Rows is held against Interpreter.MaxRow and Columns
// against Canvas.Columns, so Columns is the canvas's width, which can differ from the picture's: a
// picture 4 cells wide still expects 80 on the VGA's canvas.
struct LoadCase {
    const char* Name;
    std::string File;  // the name: its extension chooses where nothing else does
    std::string Bytes;
    bool Full;
    int Rows, Columns;
    // A Char and Attr of 0 say that nothing was stored there, as opposed to a space in 0x07, which
    // a cleared screen leaves.
    std::vector<Cell> Cells;
    const char* Notice;  // "" for none
};

// Takes the parts by value and returns the changed copy, so one set of cells can serve several
// cases. Height 0 makes an empty font, while the height is still written to the parts.
XBinParts WithFont(XBinParts parts, uint8_t height, int glyphs) {
    parts.FontHeight = height;
    // 0x55 is the letter U, so font bytes mistaken for cells would show as U in attribute 0x55
    // where the cases expect A in 0x1E. A height of 40 with 256 glyphs makes 10,240 bytes to skip.
    parts.Font = std::string(static_cast<size_t>(glyphs) * height, '\x55');
    parts.Characters512 = glyphs == 512;
    return parts;
}

std::vector<LoadCase> XBinCases() {
    // Counting from 0, cell n is the letter 'A' + n % 26 in attribute 0x1E + n % 3, and the
    // expected cells are worked out from that. In a picture 4 wide, column 4 of row 2 is cell 7: H
    // in 0x1F.
    CellPairs eight = PatternCells(8);  // A..H in 1E, 1F, 20, 1E...
    XBinParts noPalette = Cells(4, 2, eight);
    noPalette.Palette = std::string(20, '\0');  // the palette flag, its 48 bytes cut to 20
    noPalette.Data.clear();
    XBinParts odd = WithFont(Cells(4, 2, eight), 40, 256);  // a font height past 32: its bytes still skipped
    XBinParts none = WithFont(Cells(4, 2, eight), 0, 256);  // height 0: no font bytes
    // The flag for 512 characters stands without font bytes, so the cells must be found directly
    // after the header.
    XBinParts no512Font = Cells(4, 2, eight);
    no512Font.Characters512 = true;
    // Neighbouring cells of the pattern share neither letter nor attribute, so five bytes of runs
    // hold two cells at most. Column 3 must therefore stay empty, with the load ending quietly at
    // the end of the data.
    XBinParts cut = Cells(4, 2, XBinRuns(PatternCells(8)).substr(0, 5));
    cut.Compressed = true;
    std::string wideData = PatternCells(100 * 2);  // rows of 100: cells 81-100 fall off the VGA
    // Where a file is refused, the expected cell is the first letter of the notice itself, drawn
    // in 0x07: the A of "An XBin of no cells" or the N of "Not an XBin". For pictures wider than
    // the canvas, the first cell of row 2 shows that the cells past the edge were skipped and not
    // wrapped: at 5000 columns it is cell 5000, not cell 80.
    return {
        {"4x2 plain cells",
         "A.XB",
         XBinFile(Cells(4, 2, eight)),
         false,
         2,
         80,
         {{1, 1, 'A', 0x1E}, {4, 1, 'D', 0x1E}, {1, 2, 'E', 0x1F}, {4, 2, 'H', 0x1F}, {5, 1, 0, 0}},
         ""},
        {"8 fonts of 512 characters, then cells",
         "A.XB",
         XBinFile(WithFont(Cells(4, 2, eight), 8, 512)),
         false,
         2,
         80,
         {{1, 1, 'A', 0x1E}, {4, 2, 'H', 0x1F}},
         ""},
        {"a font height past 32 skips its bytes", "A.XB", XBinFile(odd), false, 2, 80, {{1, 1, 'A', 0x1E}}, ""},
        {"font height 0: no font bytes", "A.XB", XBinFile(none), false, 2, 80, {{1, 1, 'A', 0x1E}}, ""},
        {"512 characters without a font", "A.XB", XBinFile(no512Font), false, 2, 80, {{4, 2, 'H', 0x1F}}, ""},
        {"a header taller than the data", "A.XB", XBinFile(Cells(4, 9, eight)), false, 2, 80, {{4, 2, 'H', 0x1F}}, ""},
        {"data longer than the header's height",
         "A.XB",
         XBinFile(Cells(4, 1, eight)),
         false,
         1,
         80,
         {{4, 1, 'D', 0x1E}, {1, 2, 0, 0}},
         ""},
        {"a run past the end of the data", "A.XB", XBinFile(cut), false, 1, 80, {{1, 1, 'A', 0x1E}, {3, 1, 0, 0}}, ""},
        {"100 columns on the VGA: 80 of them",
         "A.XB",
         XBinFile(Cells(100, 2, wideData)),
         false,
         2,
         80,
         {{80, 1, 'A' + 79 % 26, 0x1E + 79 % 3}, {1, 2, 'A' + 100 % 26, 0x1E + 100 % 3}},
         "The picture is 100 columns wide: its first 80 are shown"},
        {"100 columns on the full canvas",
         "A.XB",
         XBinFile(Cells(100, 2, wideData)),
         true,
         2,
         100,
         {{100, 1, 'A' + 99 % 26, 0x1E}, {1, 2, 'A' + 100 % 26, 0x1F}},
         ""},
        {"a width past the full canvas's bound: 80 columns of it",
         "A.XB",
         XBinFile(Cells(5000, 2, PatternCells(10000))),
         true,
         2,
         80,
         {{80, 1, 'A' + 79 % 26, 0x1E + 79 % 3}, {1, 2, 'A' + 5000 % 26, 0x1E + 5000 % 3}},
         ""},
        {"width 0",
         "A.XB",
         XBinFile(Cells(0, 2, eight)),
         false,
         1,
         80,
         {{1, 1, 'A', 0x07}},
         "An XBin of no cells: its width or height is 0"},
        {"a header cut short",
         "A.XB",
         std::string("XBIN\x1a\x04", 6),
         false,
         1,
         80,
         {{1, 1, 'N', 0x07}},
         "Not an XBin: its header is cut short or wrong"},
        {"a palette cut short",
         "A.XB",
         XBinFile(noPalette),
         false,
         1,
         80,
         {},
         "An XBin without cells: its data is missing"},
    };
}

std::vector<LoadCase> OtherCases() {
    // Followed by the three cells below, this makes 163 cells: one full row of 160 and a second
    // row of three.
    CellPairs row160 = PatternCells(160);
    CellPairs three = PatternCells(3);
    std::string font = TestFont(256, 16);
    // ArtWorx's palette is 64 colours of three bytes, 192 in all, and has to be there in full for
    // the font and cells behind it to be found.
    std::string ega(192, '\x10');
    // Eleven cells for a window 5 wide, columns 0 to 4. Row 1 is A, B, C and two of the run, row 2
    // the other three of the run, then A and B, and row 3 the last C. So a run must go on across a
    // row's end.
    std::string runs = three + IceDrawRun(5, 0xB1, 0x4E) + three;
    // Command 6 sets both colours and 2 the foreground alone, so x keeps the blue background: 0x16
    // becomes 0x12. Moves count from 0: (2, 10) puts x at column 11 of row 3. The text moved to
    // row 20000 or column 99999 must vanish without adding rows, and the move to (1, 3) must then
    // bring "back" to columns 4 to 7 of row 2.
    std::string tundra = TundraHeader() + TundraColours(6, 'T', 0xFF8000, 0x000080) + "u" + TundraMove(2, 10) +
                         TundraColours(2, 'x', 0x00FF00) + TundraMove(20000, 5) + "lost" + TundraMove(0, 99999) + "e" +
                         TundraMove(1, 3) + "back";
    // Sizes follow from the cells. A BinaryText record of file type 20 means 40 columns, so 160
    // cells fill 4 rows. A run of 65535 cells at 80 a row would fill 819 rows and must stop at the
    // canvas's 255. Fifty letters at the record's width of 40 leave ten in row 2. In the PCBoard
    // case the bold sequence sets the bright bit, which 0x4C has already, so B keeps the colour;
    // the malformed @XZZ stays as text from column 5.
    return {
        {"BinaryText: 160 columns without a record",
         "A.BIN",
         row160 + three,
         true,
         2,
         160,
         {{160, 1, 'A' + 159 % 26, 0x1E}, {1, 2, 'A', 0x1E}},
         ""},
        {"BinaryText on the VGA: its first 80 columns",
         "A.BIN",
         row160 + three,
         false,
         2,
         80,
         {{80, 1, 'A' + 79 % 26, 0x1E + 79 % 3}, {1, 2, 'A', 0x1E}, {3, 2, 'C', 0x20}},
         "The picture is 160 columns wide: its first 80 are shown"},
        {"BinaryText: the record's file type is half the width",
         "A.BIN",
         row160 + TypedSauceRecord("T", SauceBinaryTextData, 20, 0, 0),
         true,
         4,
         40,
         {{1, 2, 'A' + 40 % 26, 0x1F}},
         ""},
        {"BinaryText: 1Ah is a cell, an odd last byte none",
         "A.BIN",
         std::string("\x1a\x07Z\x07Q", 5),
         false,
         1,
         80,
         {{1, 1, 0x1A, 0x07}, {2, 1, 'Z', 0x07}, {3, 1, 0, 0}},
         ""},
        {"ArtWorx: the cells after its palette and font, 80 a row",
         "A.ADF",
         "\x01" + ega + font + row160,
         false,
         2,
         80,
         {{1, 1, 'A', 0x1E}, {1, 2, 'A' + 80 % 26, 0x1E + 80 % 3}},
         ""},
        {"ArtWorx cut short in its font",
         "A.ADF",
         "\x01" + ega + font.substr(0, 100),
         false,
         1,
         80,
         {{1, 1, 'N', 0x07}},
         "Not an ArtWorx picture: its header is cut short"},
        {"iCE Draw: its window's width, runs, then font and palette",
         "A.IDF",
         IceDrawFile(0, 4, runs, font, TestPalette()),
         false,
         3,
         80,
         {{1, 1, 'A', 0x1E}, {4, 1, 0xB1, 0x4E}, {3, 2, 0xB1, 0x4E}, {4, 2, 'A', 0x1E}, {1, 3, 'C', 0x20}},
         ""},
        {"iCE Draw without room for its font: data to the end",
         "A.IDF",
         IceDrawFile(2, 3, three, "", ""),
         false,
         2,
         80,
         {{2, 1, 'B', 0x1F}, {1, 2, 'C', 0x20}},
         ""},
        {"iCE Draw with x2 before x1",
         "A.IDF",
         IceDrawFile(9, 3, three, font, TestPalette()),
         false,
         1,
         80,
         {{1, 1, 'N', 0x07}},
         "Not an iCE Draw picture: its window ends before it begins"},
        {"iCE Draw: a run of 65535 stops at the canvas's rows",
         "A.IDF",
         IceDrawFile(0, 79, IceDrawRun(65535, 'R', 0x07), font, TestPalette()),
         false,
         255,
         80,
         {{80, 255, 'R', 7}},
         ""},
        {"TundraDraw: colours, moves, places past the canvas and back",
         "A.TND",
         tundra,
         true,
         3,
         80,
         {{1, 1, 'T', 0x16},
          {2, 1, 'u', 0x16},
          {11, 3, 'x', 0x12},
          {12, 3, 0, 0},
          {80, 1, 0, 0},
          {4, 2, 'b', 0x12},
          {7, 2, 'k', 0x12}},
         ""},
        {"TundraDraw: a command cut short",
         "A.TND",
         TundraHeader() + "ab\x06"
                          "c\xff",
         false,
         1,
         80,
         {{2, 1, 'b', 0x07}, {3, 1, 0, 0}},
         ""},
        {"TundraDraw: the record's width",
         "A.TND",
         TundraHeader() + std::string(50, 'w') + TypedSauceRecord("T", 1, SauceTundraDrawFileType, 40, 0),
         true,
         2,
         40,
         {{40, 1, 'w', 0x07}, {10, 2, 'w', 0x07}},
         ""},
        {"PCBoard: @X colours, @POS, line ends keep colours",
         "A.PCB",
         "@X1FBlue\r\n@X4Cred@POS:30@at 30\r\nkept@XZZ@X0\n\x1b[1mB",
         false,
         4,
         80,
         {{1, 1, 'B', 0x1F},
          {1, 2, 'r', 0x4C},
          {30, 2, 'a', 0x4C},
          {1, 3, 'k', 0x4C},
          {5, 3, '@', 0x4C},
          {1, 4, 'B', 0x4C | 0x08}},
         ""},
        {"PCBoard: @CLS@ clears the screen",
         "A.PCB",
         "gone\r\n@CLS@@X02here",
         false,
         1,
         80,
         {{1, 1, 'h', 0x02}, {1, 2, ' ', 0x07}},
         ""},
    };
}

void Formats::RunCases(const std::vector<LoadCase>& cases) {
    for (const LoadCase& c : cases) {
        // Without this, the rows, cells and notice of the case before could pass for this one's.
        SetUp();
        if (c.Full) SimUseFullCanvas();
        SimAddFile(std::string("C:\\") + c.File, c.Bytes);
        LoadPicture(c.File.c_str());
        EXPECT_EQ(Interpreter.MaxRow, c.Rows) << c.Name;
        EXPECT_EQ(Canvas.Columns, c.Columns) << c.Name;
        ExpectCells(c.Cells, c.Name);
        // Compared for every case, so a picture expected to load quietly fails if any notice is
        // left.
        EXPECT_EQ(Text(Loader.PictureNotice), c.Notice) << c.Name;
        // Holds for refused and cut files too: a load that gives up early must still have closed
        // its file.
        EXPECT_EQ(SimOpenHandles(), 0) << c.Name;
    }
}

TEST_F(Formats, XBinCellsHeadersAndBounds) { RunCases(XBinCases()); }

TEST_F(Formats, BinaryTextArtWorxIceDrawTundraDrawAndPcBoard) { RunCases(OtherCases()); }

// Each kind of run, and runs across rows, give the cells the plain layout gives.
TEST_F(Formats, XBinRunsDrawWhatPlainCellsDraw) {
    // The first nine cells invite one kind of run each: three equal cells, three with the same
    // letter in changing attributes, three with changing letters in one attribute. The pattern,
    // where neighbours share nothing, invites plain runs. There are 149 cells in all and the
    // picture takes 90: these nine, the 70 of the pattern and the first 11 of the equal cells.
    CellPairs cells = std::string("\xdb\x0f\xdb\x0f\xdb\x0f", 6) +
                      "a\x01"
                      "a\x02"
                      "a\x03"
                      "b\x04"
                      "c\x04"
                      "d\x04" +
                      PatternCells(70) + std::string(140, '\x07');
    XBinParts parts = Cells(9, 10, cells);
    std::string runs = XBinRuns(cells);
    // The kinds of run the heads name: every one is there.
    std::set<int> kinds;
    // Steps from head to head without unpacking, which works because a head alone tells how many
    // bytes follow it.
    for (size_t at = 0; at < runs.size();) {
        // The top two bits of a head are the kind and the low six the count less one, so a run has
        // 1 to 64 cells. 0xC2 is kind 3 with 3 cells. The cast keeps a head of 0x80 or more from
        // shifting as a negative number.
        int kind = static_cast<uint8_t>(runs[at]) >> 6, count = (runs[at] & 0x3F) + 1;
        kinds.insert(kind);
        // Kind 0 has a letter and an attribute for each cell, kind 3 one pair for the whole run,
        // and kinds 1 and 2 one shared byte and then one byte a cell. For 3 cells that is 6, 2 and
        // 4 bytes after the head.
        at += 1 + (kind == 0 ? 2 * count : kind == 3 ? 2 : 1 + count);
    }
    // Guards the test itself: if the packer left out a kind, the comparison below would pass
    // without having tried it.
    EXPECT_EQ(kinds.size(), 4u);
    Load("PLAIN.XB", XBinFile(parts));
    // The cells are copied out now because the next Load starts a new canvas.
    std::vector<uint8_t> plain;
    for (int r = 1; r <= 10; r++)
        for (int c = 1; c <= 9; c++) plain.push_back(SimCanvasChar(c, r)), plain.push_back(SimCanvasAttr(c, r));
    // The size stays as it was; just the flag and the data change, so any difference in the cells
    // comes from the unpacking.
    parts.Compressed = true;
    parts.Data = runs;
    Load("PACKED.XB", XBinFile(parts));
    std::vector<uint8_t> packed;
    for (int r = 1; r <= 10; r++)
        for (int c = 1; c <= 9; c++) packed.push_back(SimCanvasChar(c, r)), packed.push_back(SimCanvasAttr(c, r));
    // The height is that of the packed load, the last one made.
    EXPECT_EQ(Interpreter.MaxRow, 10);
    EXPECT_EQ(packed, plain);
}

TEST_F(Formats, TundraDrawKeepsItsColoursOnTheFullCanvas) {
    // Three cells: T sets both colours, u is plain text that inherits them, and b comes with
    // command 4, which sets the background alone. The foreground of 0 given with it must not take
    // effect.
    Load("A.TND", TundraHeader() + TundraColours(6, 'T', 0xFF8000, 0x123456) + "u" + TundraColours(4, 'b', 0, 0xFFFFFF),
         true);
    // CanvasColourSet marks a cell that has a colour of its own, so a true black can be told from
    // no colour at all.
    EXPECT_EQ(SimCanvasForeground(1, 1), CanvasColourSet | 0xFF8000);
    EXPECT_EQ(SimCanvasBackground(2, 1), CanvasColourSet | 0x123456);
    EXPECT_EQ(SimCanvasForeground(3, 1), CanvasColourSet | 0xFF8000);
    EXPECT_EQ(SimCanvasBackground(3, 1), CanvasColourSet | 0xFFFFFF);
    EXPECT_EQ(SimCanvasAttr(3, 1), 0xF6);  // the nearest: brown on bright white
    // A background of 15 needs the attribute's top bit as brightness; with blinking on, the same
    // bit would make the text blink.
    EXPECT_TRUE(RecordedNonBlink());
}

// What each format asks of the display beyond its cells.
TEST_F(Formats, LooksOfTheFormats) {
    XBinParts ice = Cells(4, 2, PatternCells(8));
    ice.NonBlink = true;
    // A CellWidth of 0 means that the file asks for none, as with BinaryText without a record or
    // PCBoard. The record's 0x03 asks for both at once: bright backgrounds instead of blinking,
    // and cells 8 dots wide. The two XBins differ in one flag, which shows that their NonBlink
    // comes from the header and not from the format.
    const struct {
        const char* File;
        std::string Bytes;
        bool NonBlink;
        uint8_t CellWidth;
    } cases[] = {
        {"A.XB", XBinFile(Cells(4, 2, PatternCells(8))), false, 8},
        {"A.XB", XBinFile(ice), true, 8},
        {"A.BIN", PatternCells(4), false, 0},
        {"A.BIN", PatternCells(4) + TypedSauceRecord("T", SauceBinaryTextData, 40, 0, 0x03), true, 8},
        {"A.IDF", IceDrawFile(0, 3, PatternCells(4), "", ""), true, 8},
        {"A.ADF", "\x01" + std::string(192 + 4096, '\0') + PatternCells(4), true, 8},
        {"A.TND", TundraHeader() + "x", true, 8},
        {"A.PCB", "@X8Fx", false, 0},
    };
    for (const auto& c : cases) {
        Load(c.File, c.Bytes);
        EXPECT_EQ(RecordedNonBlink(), c.NonBlink) << c.File;
        EXPECT_EQ(RecordedCellWidth(), c.CellWidth) << c.File;
    }
}

// A file and the format it must be taken for. Several cases have contents that do not suit their
// format, since what is tested is the choice and not the drawing.
struct ChoiceCase {
    const char* Name;
    std::string File;
    std::string Bytes;
    PictureFormat Format;
    const char* Notice;  // of a file that is not drawn
};

// A record with zero width, so that the data type and file type are what it adds to the choice.
std::string Record(uint8_t dataType, uint8_t fileType) { return TypedSauceRecord("R", dataType, fileType, 0, 0); }

std::vector<ChoiceCase> ChoiceCases() {
    std::string xbin = XBinFile(Cells(2, 1, "ab"));
    // Begins with no format's magic, so a case made from it is decided by its record or its name.
    std::string text = "plain text\r\n";
    // The smallest file that passes for ArtWorx by content: version 1, a palette of 192 bytes at
    // 63, the largest 6-bit value, a font of 4096 bytes and one cell.
    std::string adf = "\x01" + std::string(192, '\x3f') + std::string(4096, 'f') + "ab";
    // The cases come in pairs that fix the order. An XBin's magic wins over a record that says
    // ANSi, yet the same record wins over the extension .BIN; a record of no type decides nothing.
    // One palette byte of 64 among those of 63 rules ArtWorx out. The two files that begin with MZ
    // have the same bytes, so the name decides: .EXE is refused, while .BIN is drawn, as cells may
    // begin with any letters.
    return {
        {"XBin by its magic", "A.XB", xbin, PictureFormat::XBin, ""},
        {"the magic before the extension", "A.ANS", xbin, PictureFormat::XBin, ""},
        {"the magic before a record that says only ANSi", "A.ANS", xbin + Record(1, 1), PictureFormat::XBin, ""},
        {"TundraDraw's magic", "A.DAT", TundraHeader() + "x", PictureFormat::TundraDraw, ""},
        {"iCE Draw's magic", "A.DAT", IceDrawFile(0, 1, "ab", "", ""), PictureFormat::IceDraw, ""},
        {"ArtWorx's version byte and 6-bit palette", "A.DAT", adf, PictureFormat::ArtWorx, ""},
        {"a palette byte past 63 is no ArtWorx", "A.DAT", "\x01" + std::string(191, '\x3f') + "\x40" + adf,
         PictureFormat::Ansi, ""},
        {"extensions, in any case", "a.Bin", text, PictureFormat::BinaryText, ""},
        {".adf", "A.adf", text, PictureFormat::ArtWorx, ""},
        {".IDF", "A.IDF", text, PictureFormat::IceDraw, ""},
        {".tnd", "A.tnd", text, PictureFormat::TundraDraw, ""},
        {".PCB", "A.PCB", text, PictureFormat::PcBoard, ""},
        {".xb without the magic", "A.xb", text, PictureFormat::XBin, ""},
        {"a record of BinaryText on an .ANS", "A.ANS", text + Record(SauceBinaryTextData, 40),
         PictureFormat::BinaryText, ""},
        {"a record of XBin", "A.ANS", text + Record(SauceXBinData, 0), PictureFormat::XBin, ""},
        {"a record of TundraDraw", "A.ANS", text + Record(1, SauceTundraDrawFileType), PictureFormat::TundraDraw, ""},
        {"a record of PCBoard", "A.ANS", text + Record(1, SaucePcBoardFileType), PictureFormat::PcBoard, ""},
        {"a record of ANSi on a .BIN", "A.BIN", text + Record(1, 1), PictureFormat::Ansi, ""},
        {"a record of no type leaves the extension", "A.BIN", text + Record(0, 0), PictureFormat::BinaryText, ""},
        {"text of any other name", "A.NFO", text, PictureFormat::Ansi, ""},
        {"no extension", "README", text, PictureFormat::Ansi, ""},
        {"a dot in a folder's name only", "ART.XB\\README", text, PictureFormat::Ansi, ""},
        {"a PNG", "A.ANS", "\x89PNG\r\n\x1a\n....", PictureFormat::NotArt, "A PNG image: drift does not draw it"},
        {"a ZIP named .BIN", "A.BIN", "PK\x03\x04....", PictureFormat::NotArt, "A ZIP archive: drift does not draw it"},
        {"a GIF", "A.GIF", "GIF89a..", PictureFormat::NotArt, "A GIF image: drift does not draw it"},
        {"a JPEG", "A.JPG", "\xff\xd8\xff\xe0..", PictureFormat::NotArt, "A JPEG image: drift does not draw it"},
        {"an MP3", "A.MP3", "ID3\x03...", PictureFormat::NotArt, "An MP3 sound: drift does not draw it"},
        {"a DOS program", "A.EXE", "MZ\x90\x00...", PictureFormat::NotArt, "A DOS program: drift does not draw it"},
        {"a Linux program", "A",
         "\x7f"
         "ELF\x02\x01",
         PictureFormat::NotArt, "A Linux program: drift does not draw it"},
        {"a PDF", "A.PDF", "%PDF-1.4", PictureFormat::NotArt, "A PDF document: drift does not draw it"},
        {"RIPscrip", "A.RIP", "!|1K|*", PictureFormat::NotArt, "A RIPscrip drawing: drift does not draw it"},
        {"BinaryText whose cells begin MZ", "A.BIN", "MZ\x90\x00", PictureFormat::BinaryText, ""},
        {"a record of a bitmap", "A.ANS", text + Record(SauceBitmapData, 0), PictureFormat::NotArt,
         "A bitmap image: drift does not draw it"},
        {"a record of RIPscrip", "A.ANS", text + Record(1, SauceRipScriptFileType), PictureFormat::NotArt,
         "A RIPscrip drawing: drift does not draw it"},
        {"a record of an archive", "A.ANS", text + Record(SauceArchiveData, 0), PictureFormat::NotArt,
         "An archive: drift does not draw it"},
    };
}

TEST_F(Formats, ChoosesByRecordThenMagicThenExtension) {
    for (const ChoiceCase& c : ChoiceCases()) {
        Load(c.File, c.Bytes);
        EXPECT_EQ(Loader.LoadedFormat, c.Format) << c.Name;
        // The second condition covers a file refused against expectation: its notice then appears
        // in the failure and tells what it was taken for.
        if (c.Format == PictureFormat::NotArt || Loader.LoadedFormat == PictureFormat::NotArt) {
            EXPECT_EQ(Notice(), c.Notice) << c.Name;
        }
        // A file not drawn shows the notice in its first row, and nothing else.
        if (c.Format == PictureFormat::NotArt) {
            EXPECT_TRUE(Loader.NoticeOnly) << c.Name;
            // Read back from the canvas, as the notice has to reach the screen and not just the
            // Loader's field.
            EXPECT_EQ(SimCanvasRowText(1, 1, static_cast<int>(Notice().size())), Notice()) << c.Name;
            EXPECT_EQ(Interpreter.MaxRow, 1) << c.Name;
        }
    }
}

}  // namespace

namespace {

// The display keeps glyphs at a fixed distance of LargestGlyphHeight bytes whatever their height,
// while a file packs them closely. Cutting to GlyphHeight gives a string that compares directly
// with the file's bytes.
std::string LookGlyph(int glyph) {
    const PictureLookState& look = Pc.Look;
    return std::string(reinterpret_cast<const char*>(look.Glyphs + glyph * LargestGlyphHeight), look.GlyphHeight);
}

// Sixteen text colours of three bytes each, in the form the files carry them.
std::string LookPalette() { return std::string(reinterpret_cast<const char*>(Pc.Look.Palette), 48); }

// The fonts and palettes the files carry reach the display whole, across the
// reader's blocks; a file without them leaves the VGA's, or names a built-in font
// by its height.
TEST_F(Formats, HandsTheFilesFontsAndPalettesToTheDisplay) {
    // The built-in heights, the odd 19 and the largest allowed, 32, with both glyph counts. The
    // fonts range from 2,048 bytes to 16,384.
    const struct {
        uint8_t Height;
        int Glyphs;
    } fonts[] = {{8, 256}, {14, 256}, {16, 512}, {19, 256}, {32, 512}};
    for (const auto& f : fonts) {
        XBinParts parts = Cells(4, 2, PatternCells(8));
        parts.FontHeight = f.Height;
        parts.Font = TestFont(f.Glyphs, f.Height);
        parts.Characters512 = f.Glyphs == 512;
        parts.Palette = TestPalette(f.Height);
        Load("A.XB", XBinFile(parts));
        EXPECT_TRUE(Pc.Look.OwnFont) << int(f.Height);
        EXPECT_EQ(Pc.Look.GlyphHeight, f.Height);
        EXPECT_EQ(Pc.Look.GlyphCount, f.Glyphs);
        // Glyphs from the start, the middle and both ends: 255 closes the first set of 256, and
        // the last one is 511 where there are 512. A byte lost or doubled on the way would shift
        // the later glyphs.
        for (int g : {0, 1, 100, 255, f.Glyphs - 1}) {
            EXPECT_EQ(LookGlyph(g), parts.Font.substr(static_cast<size_t>(g) * f.Height, f.Height)) << g;
        }
        EXPECT_EQ(LookPalette(), parts.Palette);
        EXPECT_EQ(SimCanvasChar(4, 2), 'H');  // the cells after them where they belong
    }

    // These files state a height but carry no glyphs. Heights 8, 14, 16 and 19 name a font; 0 and
    // 12 match none and fall back to the VGA's.
    const struct {
        uint8_t Height;
        BuiltInFont Font;
    } builtIn[] = {{8, BuiltInFont::Vga50},   {14, BuiltInFont::Ega}, {16, BuiltInFont::Vga},
                   {19, BuiltInFont::Vga25G}, {0, BuiltInFont::Vga},  {12, BuiltInFont::Vga}};
    for (const auto& b : builtIn) {
        XBinParts parts = Cells(4, 2, PatternCells(8));
        parts.FontHeight = b.Height;
        Load("A.XB", XBinFile(parts));
        EXPECT_FALSE(Pc.Look.OwnFont);
        EXPECT_FALSE(Pc.Look.OwnPalette);
        EXPECT_EQ(Pc.Look.Font, b.Font) << int(b.Height);
    }

    // A font cut short keeps the glyphs that came; a palette cut short is not taken.
    XBinParts cut = Cells(4, 2, "");
    // 165 bytes: glyphs 0 to 9 whole and 5 of the 16 bytes of glyph 10.
    cut.Font = TestFont(256, 16).substr(0, 16 * 10 + 5);
    Load("A.XB", XBinFile(cut));
    // The last glyph that arrived whole.
    EXPECT_EQ(LookGlyph(9), TestFont(10, 16).substr(9 * 16));
    // The five bytes that came of glyph 10 are dropped, so a half glyph does not show; it stays
    // blank.
    EXPECT_EQ(LookGlyph(10), std::string(16, '\0'));
    EXPECT_FALSE(Pc.Look.OwnPalette);
}

TEST_F(Formats, ArtWorxAndIceDrawFontsAndPalettes) {
    // ArtWorx: text colour n is the EGA palette's entry n of 0-5, 20, 7, 56-63.
    std::string ega;
    // Entry c is the bytes c, 63 - c and c / 2, different for each entry and within 6 bits, so a
    // colour taken from the wrong entry shows in the comparison.
    for (int c = 0; c < 64; c++)
        ega += std::string{static_cast<char>(c), static_cast<char>(63 - c), static_cast<char>(c / 2)};
    std::string font = TestFont(256, 16);
    Load("A.ADF", ArtWorxFile(PatternCells(4), ega, font));
    const int entries[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    std::string expected;
    // Text colour 6 takes entry 20, bytes 60 to 62 of the palette: 20, 43 and 10. Taking the first
    // 16 entries in order would give 6, 57 and 3.
    for (int e : entries) expected += ega.substr(static_cast<size_t>(3 * e), 3);
    EXPECT_EQ(LookPalette(), expected);
    EXPECT_EQ(LookGlyph(200), font.substr(200 * 16, 16));
    EXPECT_EQ(SimCanvasChar(1, 1), 'A');

    std::string palette = TestPalette(9);
    // The font and palette lie behind the data, so the load must tell where the cells end. The
    // count of 300 does not fit in one byte, which tries both bytes of a run's length.
    Load("A.IDF", IceDrawFile(0, 1, PatternCells(4) + IceDrawRun(300, 'r', 7), font, palette));
    EXPECT_EQ(LookPalette(), palette);
    EXPECT_EQ(LookGlyph(65), font.substr(65 * 16, 16));
    // Four cells and a run of 300 make 304, at two columns a row 152 rows. Font or palette bytes
    // drawn as cells would make it more.
    EXPECT_EQ(Interpreter.MaxRow, 152);
}

}  // namespace
