// drift-render, run as a program, against the simulated PC: the same picture loaded
// by the same LoadPicture leaves the same cells, on the full canvas and on the
// VGA's; the PNG shows every row as wide as the record asks, in the VGA's font
// and colours or the cells' 24-bit colours, with the record's cell width and iCE
// colours; --vga gives what the tool gave before there was a full canvas; -o
// renders many files, the same whatever the number of workers.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>
#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/emulated/canvas_memory.h"
#include "platform/sauce_record.h"
#include "platform/vga_text/vga_font.h"
#include "shell/shell.h"
#include "tests/support/generated_art.h"
#include "tests/support/format_files.h"
#include "tests/support/system_test.h"
#include "tests/support/vga_glyphs.h"
#include "viewer/picture_formats.h"
#include "viewer/viewer.h"

namespace {

// AddressSanitizer reserves its shadow memory at start, which an address-space
// limit refuses: the sanitized build cannot run drift-render under one.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRIFT_RENDER_UNDER_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DRIFT_RENDER_UNDER_ADDRESS_SANITIZER
#endif

// drift-render can be run under an address-space limit: prlimit is there, and the
// build is not the sanitized one.
bool CanLimitAddressSpace() {
#ifdef DRIFT_RENDER_UNDER_ADDRESS_SANITIZER
    return false;
#else
    return std::system("command -v prlimit >/dev/null") == 0;
#endif
}

// What a dump says first of an ANSI picture: its format and font, in lines, or on
// the line of a batch.
const std::string AnsiLook = "format: ANSI\nfont: IBM VGA\n";
const std::string AnsiLookLine = "format: ANSI, font: IBM VGA, ";

struct ToolRun {
    int ExitCode;
    std::string Out, Err;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// A dump's cells, after the first line, which must say what the dump holds.
std::string DumpCells(const std::string& path, const std::string& holds) {
    std::string dump = ReadFile(path), line = "drift-render dump: " + holds + "\n";
    EXPECT_EQ(dump.substr(0, line.size()), line);
    return dump.substr(std::min(dump.size(), line.size()));
}

// A record of character art (ANSi) with the given width and flags.
std::string Record(uint16_t width, uint8_t flags = 0) {
    std::string record = SauceRecord("Render", "Author");
    record[SauceDataTypeOffset] = SauceCharacterData;
    record[SauceFileTypeOffset] = 1;
    record[SauceWidthOffset] = static_cast<char>(width & 0xFF);
    record[SauceWidthOffset + 1] = static_cast<char>(width >> 8);
    record[SauceFlagsOffset] = static_cast<char>(flags);
    return record;
}

class DriftRender : public SystemTest {
  protected:
    std::string Scratch;

    void SetUp() override {
        SystemTest::SetUp();
        char pattern[] = "/tmp/drift-render-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Scratch = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + Scratch + "'").c_str()); }

    // drift-render with the arguments, in the directory given or the test's own,
    // run by the command before (prlimit) when one is given.
    ToolRun Run(const std::string& arguments, const std::string& directory = "", const std::string& before = "") {
        std::string command = (directory.empty() ? "" : "cd '" + directory + "' && ") + before + " '" + DRIFT_RENDER +
                              "' " + arguments + " >'" + Scratch + "/out' 2>'" + Scratch + "/err'";
        int status = std::system(command.c_str());
        return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(Scratch + "/out"),
                       ReadFile(Scratch + "/err")};
    }

    // The picture's bytes in a file with a long Linux path, as drift-render takes it.
    std::string PictureFile(const std::string& bytes, const std::string& name = "a picture with a long name.ans") {
        std::string directory = Scratch + "/" + std::string(90, 'd');
        std::system(("mkdir -p '" + directory + "'").c_str());
        std::string path = directory + "/" + name;
        WriteFile(path, bytes);
        return path;
    }

    // Loads the picture on the simulated PC as drift-render loads it.
    void LoadOnSimulatedPc(const std::string& bytes, bool vga, const std::string& name = "PICTURE.ANS") {
        SimReset();
        if (!vga) ChooseCanvas(CanvasKind::Full);
        InitInterpreter();
        ClearVideoMemory();
        SimAddFile("C:\\" + name, bytes);
        LoadPicture(name.c_str());
    }
};

struct Picture {
    const char* Name;
    std::string Bytes;
};

std::string Fixture(const char* name) { return ReadFile(std::string(DRIFT_FIXTURES) + "/pictures/" + name); }

// Row 251, then a piece of 160 line feeds: on the VGA's canvas row 411 lies past
// the 32 KB a VGA maps and wraps to offset 64, the middle of row 1.
const std::string PastTheWrap = std::string(250, '\n') + " " + std::string(160, '\n') + "WRAP";

std::vector<Picture> Pictures() {
    return {
        {"colour chart with SAUCE", Fixture("PALETTE.ANS")},
        {"sixty rows", Fixture("TALL.ANS")},
        {"LF line ends", Fixture("NOTES.TXT")},
        {"cursor, erase and colours",
         "junk\x1b[2J\x1b[10;20HXY\x1b[s\x1b[5A\x1b[1;33;44mZ\x1b[u\x1b[K!\x1b[3C\x1b[7m"
         "rev\x1b[0m\r\n\tTab\x08\x08BS\x0bVT"},
        {"bell, form feed and end-of-file mark",
         "A\x07"
         "B\x0c"
         "C\r\n\r\nD\x1a"
         "SAUCE00 never read"},
        {"past the VGA window and the 64 KB wrap", PastTheWrap},
        {"132 columns", std::string(200, 'w') + "\r\n\x1b[1;31mend" + Record(132)},
        {"500 rows", NumberedRows(500)},
        {"24-bit colour", "\x1b[1;255;128;0tA\x1b[0;0;64;255tB\x1b[0mC\r\n"},
        {"empty", ""},
    };
}

TEST_F(DriftRender, VgaDumpIsTheVideoMemoryTheSimulatedPcLoads) {
    for (const Picture& picture : Pictures()) {
        SCOPED_TRACE(picture.Name);
        LoadOnSimulatedPc(picture.Bytes, true);
        std::string dump = Scratch + "/dump";
        ToolRun run = Run("--vga --dump '" + PictureFile(picture.Bytes) + "' '" + dump + "'");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Out, AnsiLook + "rows: " + std::to_string(Interpreter.MaxRow) + "\n");
        std::string memory = DumpCells(dump, "video memory, rows: " + std::to_string(Interpreter.MaxRow));
        ASSERT_EQ(memory.size(), 65536u);
        for (size_t i = 0; i < memory.size(); i++) {
            ASSERT_EQ(static_cast<uint8_t>(memory[i]), Pc.VideoMemory[i]) << "offset " << i;
        }
    }
}

// The rows of the picture the simulated PC has just loaded on the full canvas, read
// from its cells: up to the last row holding anything but a cell never written,
// or, cut at the row limit, all it holds; at least 1.
uint32_t PicturesOwnRows() {
    uint32_t rows = ShownRows();
    if (Interpreter.MaxRow >= Canvas.RowLimit) return rows;
    while (rows > 1) {
        bool written = false;
        for (uint16_t c = 1; c <= Canvas.Columns && !written; c++) {
            written = SimCanvasChar(c, static_cast<int>(rows)) != 0 || SimCanvasAttr(c, static_cast<int>(rows)) != 0;
        }
        if (written) break;
        rows--;
    }
    return rows < 1 ? 1 : rows;
}

TEST_F(DriftRender, FullCanvasDumpIsEveryRowOfTheCanvasTheSimulatedPcLoads) {
    for (const Picture& picture : Pictures()) {
        SCOPED_TRACE(picture.Name);
        LoadOnSimulatedPc(picture.Bytes, false);
        uint32_t rows = PicturesOwnRows(), columns = Canvas.Columns;
        std::string dump = Scratch + "/dump";
        ToolRun run = Run("--dump '" + PictureFile(picture.Bytes) + "' '" + dump + "'");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Out, AnsiLook + "columns: " + std::to_string(columns) + "\nrows: " + std::to_string(rows) + "\n");
        std::string cells = DumpCells(dump, "columns: " + std::to_string(columns) + ", rows: " + std::to_string(rows));
        ASSERT_EQ(cells.size(), rows * columns * 2);
        EXPECT_EQ(cells, std::string(reinterpret_cast<const char*>(CanvasCells), cells.size()));
    }
    // The wide record and the tall picture are what they seem.
    LoadOnSimulatedPc(Pictures()[6].Bytes, false);
    EXPECT_EQ(Canvas.Columns, 132);
    LoadOnSimulatedPc(Pictures()[7].Bytes, false);
    EXPECT_EQ(ShownRows(), 500);
}

struct Image {
    png_uint_32 Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;
    uint32_t At(int x, int y) const {
        const uint8_t* p = &Rgb[(static_cast<size_t>(y) * Width + x) * 3];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    }
};

Image ReadPng(const std::string& path) {
    Image image;
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    png.format = PNG_FORMAT_RGB;
    image.Rgb.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.Rgb.data(), 0, nullptr)) {
        image.Width = png.width;
        image.Height = png.height;
    }
    return image;
}

const uint32_t Palette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                              0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Reads a PNG whole, a line at a time, as a check that it is sound; its size.
bool ReadPngLineByLine(const std::string& path, png_uint_32& width, png_uint_32& height) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool sound = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        width = png_get_image_width(png, info);
        height = png_get_image_height(png, info);
        std::vector<png_byte> line(png_get_rowbytes(png, info));
        for (png_uint_32 y = 0; y < height; y++) png_read_row(png, line.data(), nullptr);
        png_read_end(png, nullptr);
        sound = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(file);
    return sound;
}

// Every dot of the cell (column, row), 1-based, as '#' for colour ink and '.' for
// paper, cells being width dots wide.
std::string CellPicture(const Image& image, int column, int row, uint32_t ink, uint32_t paper, int width = 8) {
    std::string picture;
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < width; x++) {
            uint32_t dot = image.At((column - 1) * width + x, (row - 1) * 16 + y);
            picture += dot == ink ? '#' : dot == paper ? '.' : '?';
        }
        picture += '\n';
    }
    return picture;
}

// A cell of width dots all in one colour, as CellPicture shows it.
std::string Solid(char dot, int width = 8) {
    std::string line = std::string(width, dot) + "\n", cell;
    for (int y = 0; y < 16; y++) cell += line;
    return cell;
}

TEST_F(DriftRender, VgaOutputsAreThoseOfTheToolBeforeTheFullCanvas) {
    // The PNGs the tool wrote before it had a full canvas, for the same files.
    struct Case {
        std::string Input, Options, Expected;
    } cases[] = {
        {Fixture("PALETTE.ANS"), "", "PALETTE.png"},
        {Fixture("TALL.ANS"), "", "TALL.png"},
        {Fixture("NOTES.TXT"), "", "NOTES.png"},
        {PastTheWrap, "", "WRAP.png"},
        {Fixture("TALL.ANS"), "--thumbnail 256", "TALL-thumbnail-256.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        std::string png = Scratch + "/vga.png";
        ToolRun run = Run("--vga " + c.Options + " '" + PictureFile(c.Input) + "' '" + png + "'");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        Image made = ReadPng(png), expected = ReadPng(std::string(DRIFT_FIXTURES) + "/vga-render/" + c.Expected);
        ASSERT_GT(expected.Width, 0u);
        EXPECT_EQ(made.Width, expected.Width);
        EXPECT_EQ(made.Height, expected.Height);
        EXPECT_TRUE(made.Rgb == expected.Rgb);
    }
}

TEST_F(DriftRender, PngShowsTheCanvasInVgaGlyphsAndColours) {
    // Row 1: a full block in each of the 16 colours; then a blinking red block, a
    // blank on light grey with the blink bit set, and an "A" in light grey on blue.
    std::string bytes;
    const char* codes[16] = {"0;30", "0;34", "0;32", "0;36", "0;31", "0;35", "0;33", "0;37",
                             "1;30", "1;34", "1;32", "1;36", "1;31", "1;35", "1;33", "1;37"};
    for (const char* code : codes) bytes += std::string("\x1b[") + code + "m\xdb";
    bytes += "\x1b[0;5;31m\xdb\x1b[0;5;47m \x1b[0;44mA\x1b[0m\r\n";
    bytes += std::string(28, '\n') + "last";  // 30 rows

    std::string png = Scratch + "/picture.png";
    ToolRun run = Run("'" + PictureFile(bytes) + "' '" + png + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "rows: 30\n");
    Image image = ReadPng(png);
    ASSERT_EQ(image.Width, 640u);
    ASSERT_EQ(image.Height, 30u * 16);

    for (int colour = 0; colour < 16; colour++) {
        EXPECT_EQ(CellPicture(image, colour + 1, 1, Palette[colour], 0), Solid('#')) << "colour " << colour;
    }
    EXPECT_EQ(CellPicture(image, 17, 1, 0xAA0000, 0), Solid('#')) << "blinking, drawn visible";
    EXPECT_EQ(CellPicture(image, 18, 1, 0xFFFFFF, 0xAAAAAA), Solid('.')) << "background from bits 4-6 only";
    EXPECT_EQ(CellPicture(image, 19, 1, 0xAAAAAA, 0x0000AA), VgaCapitalA);
    EXPECT_EQ(CellPicture(image, 1, 2, 0xAAAAAA, 0), Solid('.')) << "cleared cells are black";
}

TEST_F(DriftRender, PngHasEveryRowAsWideAsTheRecordAsks) {
    // A red block at the last column of the first row and at the start of the last,
    // which the VGA's canvas wraps at 80 columns and cuts at 255 rows.
    struct Case {
        const char* Name;
        int Rows, Columns;
    } cases[] = {{"500 rows", 500, 80},
                 {"132 columns", 30, 132},
                 {"1450 columns", 26, 1450},
                 {"4096 columns", 26, 4096},
                 {"one column", 25, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The block at the last column moves the cursor on to row 2.
        std::string bytes = "\x1b[31m" + std::string(c.Columns - 1, 'x') + "\xdb";
        for (int r = 2; r < c.Rows; r++) bytes += "\r\n";
        bytes += "\xdb" + Record(c.Columns);
        std::string input = PictureFile(bytes), png = Scratch + "/full.png";
        ToolRun run = Run("'" + input + "' '" + png + "'");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        // In a single column the last block moves the cursor on a row too, onto a
        // row that holds nothing: not the picture's.
        int rows = c.Rows;
        EXPECT_EQ(run.Out, "rows: " + std::to_string(rows) + "\n");
        Image image = ReadPng(png);
        ASSERT_EQ(image.Width, c.Columns * 8u);
        ASSERT_EQ(image.Height, rows * 16u);
        EXPECT_EQ(CellPicture(image, c.Columns, 1, 0xAA0000, 0), Solid('#'));
        EXPECT_EQ(CellPicture(image, 1, c.Rows, 0xAA0000, 0), Solid('#'));

        run = Run("--vga '" + input + "' '" + png + "'");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        image = ReadPng(png);
        EXPECT_EQ(image.Width, 640u);
        EXPECT_LE(image.Height, 256u * 16);
    }
}

TEST_F(DriftRender, TwentyFourBitColoursOverrideTheAttributesColours) {
    // A block in a 24-bit foreground, a blank in a 24-bit background, a block in
    // both, then the attribute's colours again after ESC [ 0 m.
    std::string bytes = "\x1b[1;255;128;0t\xdb\x1b[0;0;64;255t \x1b[1;1;2;3t\xdb\x1b[0m\x1b[32m\xdb\x1b[44m \r\n";
    // A second row of 300 blocks, each in a colour of its own: more than a palette holds.
    for (int i = 0; i < 300; i++)
        bytes += "\x1b[1;" + std::to_string(i % 256) + ";" + std::to_string(i / 256) + ";7t\xdb";
    bytes += Record(300);
    std::string input = PictureFile(bytes), png = Scratch + "/colours.png";
    ToolRun run = Run("'" + input + "' '" + png + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    Image image = ReadPng(png);
    ASSERT_EQ(image.Width, 300u * 8);
    EXPECT_EQ(CellPicture(image, 1, 1, 0xFF8000, 0), Solid('#'));
    EXPECT_EQ(CellPicture(image, 2, 1, 0xFF8000, 0x0040FF), Solid('.'));
    EXPECT_EQ(CellPicture(image, 3, 1, 0x010203, 0x0040FF), Solid('#'));
    EXPECT_EQ(CellPicture(image, 4, 1, 0x00AA00, 0), Solid('#'));
    EXPECT_EQ(CellPicture(image, 5, 1, 0, 0x0000AA), Solid('.'));
    for (int i = 0; i < 300; i += 37) {
        uint32_t colour = static_cast<uint32_t>((i % 256) << 16 | (i / 256) << 8 | 7);
        EXPECT_EQ(CellPicture(image, i + 1, 2, colour, 0), Solid('#')) << "block " << i;
    }

    // The VGA's canvas keeps no 24-bit colour: the 16-colour fallback shows.
    run = Run("--vga '" + input + "' '" + png + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    image = ReadPng(png);
    EXPECT_EQ(CellPicture(image, 1, 1, 0xAAAAAA, 0), Solid('#'));
    EXPECT_EQ(CellPicture(image, 2, 1, 0xAAAAAA, 0), Solid('.'));
}

TEST_F(DriftRender, CellWidthIsTheRecordsUnlessAskedFor) {
    // A horizontal line (C4h, line graphics), an "A" and a full block: in 9-dot
    // cells the line and the block go on into the ninth column, the letter does not.
    std::string art =
        "\x1b[1;37m\xc4"
        "A\xdb";
    struct Case {
        uint8_t Flags;
        std::string Options;
        int Width;
    } cases[] = {
        {0x00, "", 8},
        {SauceLetterSpacing8, "", 8},
        {SauceLetterSpacing9, "", 9},
        {SauceLetterSpacingMask, "", 8},
        {SauceLetterSpacing9, "--cell-width 8", 8},
        {SauceLetterSpacing8, "--cell-width 9", 9},
        {0x00, "--cell-width 9", 9},
        {SauceLetterSpacing9 | SauceNonBlink, "--vga", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.Flags) + " " + c.Options);
        std::string png = Scratch + "/cells.png";
        ToolRun run = Run(c.Options + " '" + PictureFile(art + Record(80, c.Flags)) + "' '" + png + "'");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        Image image = ReadPng(png);
        ASSERT_EQ(image.Width, 80u * c.Width);
        std::string line = CellPicture(image, 1, 1, 0xFFFFFF, 0, c.Width);
        EXPECT_EQ(line.substr(7 * (c.Width + 1), c.Width), std::string(c.Width, '#')) << line;
        if (c.Width == 9) {
            std::string letter = CellPicture(image, 2, 1, 0xFFFFFF, 0, 9);
            for (int y = 0; y < 16; y++) EXPECT_EQ(letter[y * 10 + 8], '.') << letter;
            EXPECT_EQ(CellPicture(image, 3, 1, 0xFFFFFF, 0, 9), Solid('#', 9));
        }
    }
    // The thumbnail takes the same width.
    std::string thumbnail = Scratch + "/thumbnail.png";
    ToolRun run =
        Run("--thumbnail 4096 '" + PictureFile(art + Record(80, SauceLetterSpacing9)) + "' '" + thumbnail + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(ReadPng(thumbnail).Width, 720u);
}

// The font a record names draws the picture: rows as tall as its cells, the
// Amiga's in 8-dot cells whatever the letter spacing and in ISO 8859-1 (DBh a
// letter, not a block); a name drift lacks in the font it falls back to. With
// --vga, as DRIFT.EXE shows it: in the VGA's font.
TEST_F(DriftRender, PngIsDrawnInTheFontTheRecordNames) {
    struct Case {
        const char* Name;
        uint8_t Flags;
        BuiltInFont Font;
        int Width;
        std::string Options;
        std::string Said;  // the font drift-render says it drew in
    } cases[] = {
        {"IBM EGA", SauceLetterSpacing8, BuiltInFont::Ega, 8, "", "IBM EGA"},
        {"IBM VGA50 850", 0, BuiltInFont::Vga50, 8, "", "IBM VGA50"},
        {"IBM VGA25G", SauceLetterSpacing9, BuiltInFont::Vga, 9, "", "IBM VGA25G"},
        {"Amiga Topaz 1+", SauceLetterSpacing9, BuiltInFont::Topaz1, 8, "", "Amiga Topaz 1+"},
        {"Amiga Wobbly", 0, BuiltInFont::Topaz2, 8, "", "Amiga Topaz 1"},
        {"IBM EGA", SauceLetterSpacing8, BuiltInFont::Vga, 8, "--vga ", "IBM VGA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Options + c.Name);
        std::string record = Record(80, c.Flags);
        record.replace(SauceTypeInfoTextOffset, strlen(c.Name), c.Name);
        std::string png = Scratch + "/font.png";
        std::string picture = PictureFile("\x1b[1;37mA\xdb\x1b[0m\r\nnext" + record);
        ToolRun dump = Run(c.Options + "--dump '" + picture + "' '" + Scratch + "/font.dump'");
        EXPECT_NE(dump.Out.find("font: " + c.Said + "\n"), std::string::npos) << dump.Out;
        ToolRun run = Run(c.Options + "'" + picture + "' '" + png + "'");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        Image image = ReadPng(png);
        VgaFont font;
        BuiltInVgaFont(c.Font, c.Width, font);
        ASSERT_EQ(image.Width, 80u * c.Width);
        // The picture's two rows; on the VGA's canvas its screen of 25.
        ASSERT_EQ(image.Height, (c.Options.empty() ? 2u : 25u) * font.Height);
        for (int glyph : {0x41, 0xDB}) {
            for (int y = 0; y < font.Height; y++) {
                for (int x = 0; x < c.Width; x++) {
                    uint32_t expected = VgaFontDot(font, glyph, x, y) ? 0xFFFFFF : 0;
                    ASSERT_EQ(image.At((glyph == 0x41 ? 0 : c.Width) + x, y), expected)
                        << glyph << " " << x << "," << y;
                }
            }
        }
        bool block = true;
        for (int y = 0; y < font.Height; y++) block = block && font.Lines[0xDB][y] == (1 << c.Width) - 1;
        EXPECT_EQ(block, c.Font != BuiltInFont::Topaz1 && c.Font != BuiltInFont::Topaz2);
    }
}

TEST_F(DriftRender, IceColoursBrightenTheBackgroundAndNothingBlinks) {
    // Bit 7 with light grey: a blank on bright white under iCE colours; a blinking
    // red block is drawn either way.
    std::string art = "\x1b[0;5;47m \x1b[0;5;31;44m\xdb\x1b[0;5;44m ";
    struct Case {
        uint8_t Flags;
        std::string Options;
        uint32_t Background, BlueBackground;
    } cases[] = {
        {SauceNonBlink, "", 0xFFFFFF, 0x5555FF},
        {SauceNonBlink, "--vga", 0xFFFFFF, 0x5555FF},
        {0x00, "", 0xAAAAAA, 0x0000AA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.Flags) + " " + c.Options);
        std::string png = Scratch + "/ice.png";
        ToolRun run = Run(c.Options + " '" + PictureFile(art + Record(80, c.Flags)) + "' '" + png + "'");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        Image image = ReadPng(png);
        EXPECT_EQ(CellPicture(image, 1, 1, 0, c.Background), Solid('.'));
        EXPECT_EQ(CellPicture(image, 2, 1, 0xAA0000, 0), Solid('#'));
        EXPECT_EQ(CellPicture(image, 3, 1, 0, c.BlueBackground), Solid('.'));
    }
}

// The PNG has the picture's own rows, never the blank ones its last line end made
// (after a row of the full width the cursor wraps, and the CR LF moves it on) nor
// the rest of a screen; with --vga, the screen DRIFT.EXE shows.
TEST_F(DriftRender, PngHasThePicturesOwnRows) {
    const std::string fullRow = std::string(80, '\xdb');
    const struct {
        const char* Name;
        std::string Bytes;
        uint32_t Rows, VgaRows;
    } cases[] = {
        {"one line", "one line", 1, 1},
        {"two full rows and their line ends", fullRow + "\r\n" + fullRow + "\r\n", 3, 4},
        {"blank lines at the end", "top\r\n\r\n\r\n\n\n", 1, 6},
        {"a blank row inside is kept", "top\r\n\r\nbottom\r\n", 3, 3},
        {"erasing the screen draws no rows below the picture", "\x1b[2Jtop\r\nnext\r\n", 2, 2},
        {"empty", "", 1, 0},
    };
    for (const auto& c : cases) {
        for (bool vga : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (vga ? ", --vga" : ""));
            std::string png = Scratch + "/short.png";
            ToolRun run = Run(std::string(vga ? "--vga " : "") + "'" + PictureFile(c.Bytes) + "' '" + png + "'");
            ASSERT_EQ(run.ExitCode, 0) << run.Err;
            EXPECT_EQ(run.Out, "rows: " + std::to_string(vga ? c.VgaRows : c.Rows) + "\n");
            Image image = ReadPng(png);
            EXPECT_EQ(image.Width, 640u);
            EXPECT_EQ(image.Height, vga ? 400u : c.Rows * 16);
        }
    }
}

TEST_F(DriftRender, ThumbnailIsTheFirstScreenScaledDownByArea) {
    // Rows 1-25: colour blocks, shades and text; rows 26-30 bright red, which
    // lie below the first screen and never reach the thumbnail.
    const char cells[] = {'\xb0', '\xb1', '\xdb', 'A'};
    std::string bytes;
    for (int row = 1; row <= 30; row++) {
        if (row > 1) bytes += "\r\n";
        bytes += row <= 25 ? "\x1b[" + std::to_string(30 + row % 8) + ";" + std::to_string(40 + row % 7) + "m"
                           : "\x1b[1;31m";
        for (int column = 1; column < 80; column++) bytes += row <= 25 ? cells[(row + column) % 4] : '\xdb';
    }
    std::string input = PictureFile(bytes), full = Scratch + "/full.png";
    ASSERT_EQ(Run("'" + input + "' '" + full + "'").ExitCode, 0);
    Image picture = ReadPng(full);
    ASSERT_EQ(picture.Height, 30u * 16);

    // At half size each pixel is the mean of a square of four.
    std::string half = Scratch + "/half.png";
    ToolRun run = Run("--thumbnail 320 '" + input + "' '" + half + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "rows: 30\n");
    Image thumbnail = ReadPng(half);
    ASSERT_EQ(thumbnail.Width, 320u);
    ASSERT_EQ(thumbnail.Height, 200u);
    for (int y = 0; y < 200; y++) {
        for (int x = 0; x < 320; x++) {
            for (int shift : {16, 8, 0}) {
                int sum = 0;
                for (int dy = 0; dy < 2; dy++) {
                    for (int dx = 0; dx < 2; dx++) sum += picture.At(2 * x + dx, 2 * y + dy) >> shift & 0xFF;
                }
                int channel = thumbnail.At(x, y) >> shift & 0xFF;
                ASSERT_LE(std::abs(channel * 4 - sum), 4) << "pixel " << x << "," << y;
            }
        }
    }

    // Neither side above SIZE, the proportions kept, never enlarged; a picture of
    // one row gives its one row, a wide one its whole width.
    struct Case {
        std::string Bytes, Size;
        png_uint_32 Width, Height;
    } cases[] = {{bytes, "256", 256, 160},
                 {bytes, "100", 100, 63},
                 {bytes, "1", 1, 1},
                 {bytes, "1024", 640, 400},
                 {"one line", "64", 64, 2},
                 {"", "640", 640, 16},
                 {"wide" + Record(160), "4096", 1280, 16},
                 {"wide" + Record(160), "256", 256, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + c.Size);
        std::string png = Scratch + "/thumbnail.png";
        run = Run("--thumbnail " + c.Size + " '" + PictureFile(c.Bytes) + "' '" + png + "'");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        Image image = ReadPng(png);
        EXPECT_EQ(image.Width, c.Width);
        EXPECT_EQ(image.Height, c.Height);
    }
}

TEST_F(DriftRender, AnythingButTheUsageIsRefused) {
    std::string input = PictureFile("x"), never = Scratch + "/never.png";
    for (std::string arguments : {"--thumbnail 0",
                                  "--thumbnail -5",
                                  "--thumbnail 12x",
                                  "--thumbnail ''",
                                  "--thumbnail 4097",
                                  "--thumbnail 99999999999",
                                  "--dump --thumbnail 64",
                                  "--thumbnail 64 --thumbnail 64",
                                  "--cell-width 10",
                                  "--cell-width 8 --cell-width 9",
                                  "--cell-width ''",
                                  "--dump --cell-width 8",
                                  "--vga --vga",
                                  "--jobs 2",
                                  "--frobnicate",
                                  "-x",
                                  "--speed 0",
                                  "--speed 2400x",
                                  "--fps 10",
                                  "--speed 2400 --fps 71",
                                  "--speed 2400 --blink",
                                  "--speed 2400 --dump",
                                  "--blink --thumbnail 64",
                                  "--speed 1 --speed 1"}) {
        SCOPED_TRACE(arguments);
        ToolRun run = Run(arguments + " '" + input + "' '" + never + "'");
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_NE(run.Err.find("usage: drift-render"), std::string::npos) << run.Err;
        EXPECT_FALSE(Exists(never));
    }
    for (std::string arguments : std::vector<std::string>{
             "'" + input + "' --thumbnail", "'" + input + "' '" + never + "' --cell-width", "'" + input + "'",
             "'" + input + "' a b", "-o", "-o '" + Scratch + "'", "--jobs 0 -o '" + Scratch + "' '" + input + "'",
             "-o '' '" + input + "'", "--speed 2400 -o '" + Scratch + "' '" + input + "'"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(Run(arguments).ExitCode, 2);
    }
    // After -- every argument is a file, even one that looks like an option.
    WriteFile(Scratch + "/-dashed.ans", "dashed");
    ToolRun run = Run("-- -dashed.ans -dashed.png", Scratch);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(Exists(Scratch + "/-dashed.png"));
    EXPECT_EQ(Run("-dashed.ans dashed.png", Scratch).ExitCode, 2);
}

TEST_F(DriftRender, UnreadableInputGivesOneLineAndNoOutput) {
    std::string missing = Scratch + "/missing.ans", fifo = Scratch + "/fifo.ans";
    ASSERT_EQ(std::system(("mkfifo '" + fifo + "'").c_str()), 0);
    for (std::string input : {missing, Scratch, fifo}) {
        for (std::string mode : {"", "--dump ", "--vga "}) {
            SCOPED_TRACE(mode + input);
            std::string output = Scratch + "/never";
            ToolRun run = Run(mode + "'" + input + "' '" + output + "'");
            EXPECT_EQ(run.ExitCode, 1);
            EXPECT_EQ(run.Out, "");
            ASSERT_FALSE(run.Err.empty());
            EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
            EXPECT_NE(run.Err.find(input), std::string::npos) << run.Err;
            EXPECT_FALSE(Exists(output));
        }
    }
    ToolRun run = Run("'" + PictureFile("x") + "' '" + Scratch + "/no/such/folder.png'");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("cannot write"), std::string::npos) << run.Err;
}

TEST_F(DriftRender, BoundsHoldForAbsurdFiles) {
    // A record claiming 65,535 columns gives 80; a million line feeds stop soon
    // after 10,000 rows; the PNG of such a picture is written band by band.
    std::string dump = Scratch + "/dump";
    std::string wide = PictureFile("wide" + Record(65535));
    ToolRun run = Run("--dump '" + wide + "' '" + dump + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, AnsiLook + "columns: 80\nrows: 1\n");
    EXPECT_EQ(run.Err,
              "drift-render: " + wide + ": SAUCE width 65535 is wider than drift draws: shown 80 columns wide\n");

    std::string tall = PictureFile("\x1b[31;44mtop" + std::string(1000000, '\n') + "bottom");
    run = Run("--dump '" + tall + "' '" + dump + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    int rows = std::stoi(run.Out.substr(run.Out.find("rows: ") + 6));
    EXPECT_EQ(rows, 10000);
    EXPECT_EQ(run.Err,
              "drift-render: " + tall + ": Cut at row 10000: drift holds no more of a picture 80 columns wide\n");
    std::string png = Scratch + "/tall.png";
    run = Run("'" + tall + "' '" + png + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    png_uint_32 width = 0, height = 0;
    EXPECT_TRUE(ReadPngLineByLine(png, width, height));
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, rows * 16u);
}

// ---- what an output may replace, and what a failed write leaves ----

std::string Quote(const std::string& path) { return "'" + path + "'"; }

bool BeginsWith(const std::string& bytes, const std::string& start) {
    return bytes.compare(0, start.size(), start) == 0;
}

const std::string PngStart = "\x89PNG\r\n\x1a\n";

// Every name in folder but . and .., sorted, one a line.
std::string Listing(const std::string& folder) {
    std::string names;
    if (DIR* directory = opendir(folder.c_str())) {
        std::vector<std::string> all;
        while (dirent* entry = readdir(directory)) {
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) all.push_back(entry->d_name);
        }
        closedir(directory);
        std::sort(all.begin(), all.end());
        for (const std::string& name : all) names += name + "\n";
    }
    return names;
}

// 24-bit colours in every cell, different everywhere: an RGB PNG of a megabyte
// or more for 1,000 rows.
std::string ColourNoise(int rows) {
    std::string art;
    uint32_t state = 12345;
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < 80; c++) {
            state = state * 1103515245 + 12345;
            art += "\x1b[1;" + std::to_string(state >> 24) + ";" + std::to_string(state >> 16 & 0xFF) + ";" +
                   std::to_string(state >> 8 & 0xFF) + "t\x1b[0;" + std::to_string(state & 0xFF) + ";" +
                   std::to_string(state >> 20 & 0xFF) + ";9t" + static_cast<char>(0xB0 + (state >> 28));
        }
    }
    return art;
}

TEST_F(DriftRender, ReplacesOnlyItsOwnOutputsAndNeverAnInput) {
    std::string input = PictureFile("\x1b[1;31mart\r\n", "x.ans"), other = PictureFile("other art", "y.ans");
    std::string png = Scratch + "/x.png", dump = Scratch + "/x.bin", empty = Scratch + "/empty",
                hard = Scratch + "/hard.png", text = Scratch + "/notes.txt";
    ASSERT_EQ(Run(Quote(input) + " " + Quote(png)).ExitCode, 0);
    ASSERT_EQ(Run("--dump " + Quote(input) + " " + Quote(dump)).ExitCode, 0);
    ASSERT_EQ(link(input.c_str(), hard.c_str()), 0);
    WriteFile(empty, "");
    WriteFile(text, "PNG is not at the start of this");
    const struct {
        std::string Options, Output;
        bool Replaced;
    } cases[] = {
        {"", input, false},       // the input itself
        {"", hard, false},        // the input under a second name
        {"", other, false},       // another picture
        {"", text, false},        // any other file
        {"", dump, false},        // a dump is no PNG
        {"--dump ", png, false},  // nor a PNG a dump
        {"", png, true},          // a PNG
        {"--thumbnail 64 ", png, true},
        {"--dump ", dump, true},  // a dump
        {"", empty, true},        // nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Options + c.Output);
        std::string before = ReadFile(c.Output);
        ToolRun run = Run(c.Options + Quote(input) + " " + Quote(c.Output));
        if (c.Replaced) {
            EXPECT_EQ(run.ExitCode, 0) << run.Err;
            EXPECT_TRUE(BeginsWith(ReadFile(c.Output), c.Options == "--dump " ? "drift-render dump: " : PngStart));
        } else {
            EXPECT_EQ(run.ExitCode, 1);
            EXPECT_EQ(run.Err,
                      "drift-render: cannot write " + c.Output + ": " +
                          (c.Output == input || c.Output == hard ? "it is an input (not replaced)\n"
                           : c.Options == "--dump " ? "exists and is not a dump of drift-render's (not replaced)\n"
                                                    : "exists and is not a PNG (not replaced)\n"));
            EXPECT_EQ(run.Out, "");
            EXPECT_TRUE(ReadFile(c.Output) == before);
        }
    }
    // Through a symbolic link the PNG it names is replaced, and the link stays.
    std::string linked = Scratch + "/linked.png";
    ASSERT_EQ(symlink(png.c_str(), linked.c_str()), 0);
    ASSERT_EQ(Run(Quote(other) + " " + Quote(linked)).ExitCode, 0);
    char target[4096] = {};
    EXPECT_GT(readlink(linked.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(target, png);
    ASSERT_EQ(Run(Quote(other) + " " + Quote(Scratch + "/other.png")).ExitCode, 0);
    EXPECT_TRUE(ReadFile(png) == ReadFile(Scratch + "/other.png"));

    // Pictures a shell's pattern gave, several of them: a directory is asked for.
    std::string before = ReadFile(other);
    ToolRun run = Run(Quote(input) + " " + Quote(other) + " " + Quote(text));
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err.find("drift-render: 3 files given: several pictures go into a directory with -o\n"), 0u)
        << run.Err;
    EXPECT_TRUE(ReadFile(other) == before);

    // With -o, an input where its output would go stays as it is.
    std::string folder = Scratch + "/rendered";
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    std::string inside = folder + "/P.png";
    WriteFile(inside, "but it is art");
    run = Run("-o " + Quote(folder) + " " + Quote(inside) + " " + Quote(input));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, folder + "/x.png: rows: 1\n");
    EXPECT_EQ(run.Err, "drift-render: cannot write " + inside + ": it is an input (not replaced)\n");
    EXPECT_EQ(ReadFile(inside), "but it is art");
}

TEST_F(DriftRender, AFailedWriteLeavesNothingAndRemovesNothing) {
    std::string small = PictureFile("small", "small.ans"), big = PictureFile(ColourNoise(1000), "noise.ans");
    // A device that is always full (as /dev/full), a symbolic link to it, and a
    // FIFO that nothing reads: each refuses the output and stays.
    std::string full = Scratch + "/full", linked = Scratch + "/full.png", fifo = Scratch + "/fifo.png";
    bool device = mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    std::vector<std::string> outputs = {fifo};
    if (device) {
        ASSERT_EQ(symlink(full.c_str(), linked.c_str()), 0);
        outputs.insert(outputs.end(), {full, linked});
    }
    for (const std::string& output : outputs) {
        for (std::string options : {"", "--dump "}) {
            SCOPED_TRACE(options + output);
            struct stat before, after;
            ASSERT_EQ(lstat(output.c_str(), &before), 0);
            ToolRun run = Run(options + Quote(big) + " " + Quote(output));
            EXPECT_EQ(run.ExitCode, 1);
            EXPECT_EQ(run.Out, "");
            EXPECT_EQ(run.Err, "drift-render: cannot write " + output + ": " +
                                   (output == fifo ? "a FIFO that nothing reads" : "No space left on device") + "\n");
            ASSERT_EQ(lstat(output.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
    }
    // A full file system (a tmpfs of 1 MB, where mounting is allowed): the PNG that
    // was there stays, and no other file is left.
    std::string disk = Scratch + "/disk";
    ASSERT_EQ(mkdir(disk.c_str(), 0777), 0);
    if (std::system(("mount -t tmpfs -o size=1m drift-render-test '" + disk + "' 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "no tmpfs may be mounted here";
    }
    std::string old = disk + "/old.png";
    ToolRun run = Run(Quote(small) + " " + Quote(old));
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    std::string before = ReadFile(old);
    for (std::string output : {old, disk + "/new.png"}) {
        SCOPED_TRACE(output);
        run = Run(Quote(big) + " " + Quote(output));
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, "drift-render: cannot write " + output + ": No space left on device\n");
        EXPECT_EQ(Listing(disk), "old.png\n");
        EXPECT_TRUE(ReadFile(old) == before);
    }
    run = Run("-o " + Quote(disk) + " " + Quote(small) + " " + Quote(big));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, disk + "/small.png: rows: 1\n");
    EXPECT_EQ(run.Err, "drift-render: cannot write " + disk + "/noise.png: No space left on device\n");
    EXPECT_EQ(Listing(disk), "old.png\nsmall.png\n");
    std::system(("umount '" + disk + "'").c_str());
}

// Where the file system has no O_TMPFILE, the output goes through a hidden named
// file beside it: put in place when complete, removed when the write fails.
TEST_F(DriftRender, WithoutUnnamedFilesAHiddenOneTakesItsPlace) {
#ifdef DRIFT_RENDER_UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer's runtime must come first of the preloaded libraries";
#endif
    std::string before = std::string("LD_PRELOAD=") + DRIFT_NO_TMPFILE;
    std::string small = PictureFile("small", "small.ans"), big = PictureFile(ColourNoise(1000), "noise.ans");
    std::string folder = Scratch + "/rendered", png = folder + "/small.png";
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    ToolRun run = Run(Quote(small) + " " + Quote(png), "", before);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(Listing(folder), "small.png\n");
    std::string alone = Scratch + "/alone.png";
    ASSERT_EQ(Run(Quote(small) + " " + Quote(alone)).ExitCode, 0);
    EXPECT_TRUE(ReadFile(png) == ReadFile(alone));
    ASSERT_EQ(Run(Quote(big) + " " + Quote(png), "", before).ExitCode, 0);  // replaced
    EXPECT_EQ(Listing(folder), "small.png\n");

    std::string disk = Scratch + "/disk";
    ASSERT_EQ(mkdir(disk.c_str(), 0777), 0);
    if (std::system(("mount -t tmpfs -o size=1m drift-render-test '" + disk + "' 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "no tmpfs may be mounted here";
    }
    run = Run(Quote(big) + " " + Quote(disk + "/noise.png"), "", before);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "drift-render: cannot write " + disk + "/noise.png: No space left on device\n");
    EXPECT_EQ(Listing(disk), "");
    std::system(("umount '" + disk + "'").c_str());
}

TEST_F(DriftRender, AKilledRunLeavesNoPartialOutput) {
    std::string big = PictureFile(ColourNoise(2000), "noise.ans"), folder = Scratch + "/rendered";
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    // Killed at once, early, half way or late: the PNG is there whole or not at all.
    for (std::string delay : {"0", "0.01", "0.03", "0.06", "0.1", "0.2"}) {
        SCOPED_TRACE(delay);
        std::string png = folder + "/noise.png";
        unlink(png.c_str());
        std::system(("'" + std::string(DRIFT_RENDER) + "' '" + big + "' '" + png + "' >/dev/null & sleep " + delay +
                     "; kill -9 $! 2>/dev/null; wait")
                        .c_str());
        std::string left = Listing(folder);
        if (left.empty()) continue;
        EXPECT_EQ(left, "noise.png\n");
        png_uint_32 width = 0, height = 0;
        EXPECT_TRUE(ReadPngLineByLine(png, width, height));
        EXPECT_GE(height, 2000u * 16);
    }
}

TEST_F(DriftRender, StandardOutputTakesThePictureAndStandardErrorTheReport) {
    std::string input = PictureFile(NumberedRows(30)), png = Scratch + "/x.png", dump = Scratch + "/x.bin";
    ASSERT_EQ(Run(Quote(input) + " " + Quote(png)).ExitCode, 0);
    ASSERT_EQ(Run("--dump " + Quote(input) + " " + Quote(dump)).ExitCode, 0);
    std::string piped = " 2>'" + Scratch + "/piped-err' | cat";
    const struct {
        std::string Options, Output, Expected, Report;
    } cases[] = {
        {"", "-", png, "rows: 30\n"},
        {"", "/dev/stdout", png, "rows: 30\n"},
        {"", "-" + piped, png, ""},
        {"", "/dev/stdout" + piped, png, ""},
        {"--dump ", "-", dump, AnsiLook + "columns: 80\nrows: 30\n"},
        {"--dump ", "/dev/fd/1", dump, AnsiLook + "columns: 80\nrows: 30\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Options + c.Output);
        ToolRun run = Run(c.Options + Quote(input) + " " + c.Output);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_TRUE(run.Out == ReadFile(c.Expected));
        EXPECT_EQ(run.Err, c.Report);
    }
    EXPECT_EQ(ReadFile(Scratch + "/piped-err"), "rows: 30\n");

    // Standard output on a terminal (a pty of script's) takes no PNG.
    if (std::system("command -v script >/dev/null") != 0) return;
    std::string typescript = Scratch + "/typescript";
    std::system(("script -qec \"'" + std::string(DRIFT_RENDER) + "' " + Quote(input) + " -\" /dev/null >" +
                 Quote(typescript) + " 2>&1")
                    .c_str());
    std::string shown = ReadFile(typescript);
    EXPECT_NE(shown.find("drift-render: cannot write -: standard output is a terminal"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("PNG"), std::string::npos);
}

TEST_F(DriftRender, HelpVersionAndWhatIsWrongWithAValue) {
    ToolRun run = Run("--help");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Err, "");
    for (const char* option : {"--vga", "--cell-width 8|9", "--dump", "--thumbnail SIZE", "-o DIRECTORY", "--jobs N",
                               "--version", "OUTPUT -", "--speed BPS", "--fps N", "--blink"}) {
        EXPECT_NE(run.Out.find(option), std::string::npos) << option;
    }
    run = Run("--version");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out.find("drift-render 1."), 0u) << run.Out;
    std::string input = Quote(PictureFile("x", "x.ans"));
    const struct {
        std::string Arguments, Said;
    } cases[] = {
        {"--thumbnail 5000 " + input + " x.png",
         "--thumbnail 5000: the size is a whole number of pixels from 1 to 4096"},
        {"--cell-width 7 " + input + " x.png", "--cell-width 7: a cell is 8 or 9 dots wide"},
        {"--jobs 0 -o out " + input, "--jobs 0: the threads are a whole number from 1 to 1024"},
        {"--jobs '\x1b[2J' -o out " + input, "--jobs $'\\e[2J': the threads are a whole number from 1 to 1024"},
        {"--frobnicate " + input + " x.png", "--frobnicate: no such option"},
        {input + " x.png --thumbnail", "--thumbnail takes a value"},
        {input, "no OUTPUT given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        run = Run(c.Arguments, Scratch);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Err.substr(0, run.Err.find('\n')), "drift-render: " + c.Said);
        EXPECT_NE(run.Err.find("usage: drift-render"), std::string::npos);
    }
    // A directory given with its slash gives names with one.
    run = Run("-o batch/ " + input, Scratch);
    EXPECT_EQ(run.Out, "batch/x.png: rows: 1\n");
}

TEST_F(DriftRender, WithoutMemoryForTheFullCanvasNothingIsDrawn) {
    if (!CanLimitAddressSpace()) GTEST_SKIP() << "no address-space limit here (prlimit, AddressSanitizer)";
    std::string input = PictureFile(NumberedRows(300)), png = Scratch + "/x.png";
    ToolRun run = Run(Quote(input) + " " + Quote(png), "", "prlimit --as=67108864");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "drift-render: " + input +
                           ": not drawn: no memory for the full canvas (--vga draws the VGA's 255 rows)\n");
    EXPECT_FALSE(Exists(png));
    run = Run("--vga " + Quote(input) + " " + Quote(png), "", "prlimit --as=67108864");
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "rows: 255\n");
}

// ---- many files in one run ----

class ManyFiles : public DriftRender {
  protected:
    std::vector<std::string> Inputs;

    std::string Input(const std::string& folder, const std::string& name, const std::string& bytes) {
        std::system(("mkdir -p '" + Scratch + "/" + folder + "'").c_str());
        std::string path = Scratch + "/" + folder + "/" + name;
        WriteFile(path, bytes);
        return path;
    }
    std::string Quoted(const std::vector<std::string>& paths) {
        std::string list;
        for (const std::string& path : paths) list += " '" + path + "'";
        return list;
    }
};

TEST_F(ManyFiles, EachFileGetsItsOwnOutputAndAFailureItsLine) {
    std::vector<std::string> inputs = {
        Input("a", "X.ANS", Fixture("PALETTE.ANS")),
        Input("b", "X.ANS", NumberedRows(300)),
        Input("a", "Y.ICE", "\x1b[0;5;47m ice" + Record(80, SauceNonBlink)),
        Scratch + "/a/missing.ans",
        Input("a", "X-2.ANS", "a name taken already"),
        Input("a", "README", std::string(200, 'w') + Record(132)),
        Scratch + "/b",
    };
    std::string out = Scratch + "/rendered";
    ToolRun run = Run("-o '" + out + "'" + Quoted(inputs));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, out + "/X.png: rows: 22\n" + out + "/X-2.png: rows: 300\n" + out + "/Y.png: rows: 1\n" + out +
                           "/X-2-2.png: rows: 1\n" + out + "/README.png: rows: 2\n");
    EXPECT_EQ(run.Err, "drift-render: cannot read " + inputs[3] + ": No such file or directory\n" +
                           "drift-render: cannot read " + inputs[6] + ": is a directory\n");

    // Each output is what a run for its file alone writes, byte for byte.
    const char* names[] = {"X.png", "X-2.png", "Y.png", nullptr, "X-2-2.png", "README.png", nullptr};
    for (size_t i = 0; i < inputs.size(); i++) {
        if (!names[i]) continue;
        SCOPED_TRACE(names[i]);
        std::string alone = Scratch + "/alone.png";
        ASSERT_EQ(Run("'" + inputs[i] + "' '" + alone + "'").ExitCode, 0);
        std::string made = ReadFile(out + "/" + names[i]);
        EXPECT_FALSE(made.empty());
        EXPECT_TRUE(made == ReadFile(alone));
    }
    EXPECT_FALSE(Exists(out + "/missing.png"));

    // Dumps are named .bin; the full canvas's say their columns.
    run = Run("--dump -o '" + out + "'" + Quoted({inputs[5], inputs[1]}));
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, out + "/README.bin: " + AnsiLookLine + "columns: 132, rows: 2\n" + out +
                           "/X.bin: " + AnsiLookLine + "columns: 80, rows: 300\n");
    EXPECT_EQ(DumpCells(out + "/README.bin", "columns: 132, rows: 2").size(), 132u * 2 * 2);
    run = Run("--vga --dump -o '" + out + "'" + Quoted({inputs[1]}));
    EXPECT_EQ(run.Out, out + "/X.bin: " + AnsiLookLine + "rows: 255\n");
    EXPECT_EQ(DumpCells(out + "/X.bin", "video memory, rows: 255").size(), 65536u);

    // A directory that cannot be made: one line, nothing rendered.
    run = Run("-o '" + inputs[0] + "/sub'" + Quoted({inputs[0]}));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.find("drift-render: cannot write to "), 0u) << run.Err;
}

TEST_F(ManyFiles, OutputDoesNotDependOnTheNumberOfWorkers) {
    std::vector<std::string> inputs;
    for (int i = 0; i < 24; i++) {
        std::string bytes = i % 4 == 0   ? NumberedRows(20 + 37 * i)
                            : i % 4 == 1 ? "\x1b[1;" + std::to_string(i) + ";9;9t\xdb colour" + Record(40 + i)
                            : i % 4 == 2 ? Fixture("PALETTE.ANS")
                                         : "\x1b[5;4" + std::to_string(i % 8) + "mcells" + Record(80, SauceNonBlink);
        inputs.push_back(Input("in", "P" + std::to_string(i) + ".ANS", bytes));
    }
    inputs.insert(inputs.begin() + 5, Scratch + "/in/absent.ANS");
    std::vector<std::string> listings;
    std::string first;
    for (std::string jobs : {"1", "3", "16"}) {
        SCOPED_TRACE(jobs + " workers");
        std::string out = Scratch + "/rendered" + jobs;
        ToolRun run = Run("--jobs " + jobs + " -o '" + out + "'" + Quoted(inputs));
        EXPECT_EQ(run.ExitCode, 1);
        std::string listing = run.Out;
        for (size_t at; (at = listing.find(out)) != std::string::npos;) listing.replace(at, out.size(), "OUT");
        std::string files;
        for (int i = 0; i < 24; i++) files += ReadFile(out + "/P" + std::to_string(i) + ".png") + "|";
        if (first.empty()) {
            first = listing + run.Err + files;
            EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 24);
        } else {
            EXPECT_TRUE(listing + run.Err + files == first);
        }
    }
}

TEST_F(ManyFiles, EachPictureLoadsAsIfItWereTheOnlyOne) {
    // The first file ends inside a sequence with a cursor saved, a pending LF-only
    // rule and a record's iCE flag; none of it reaches the file after it.
    std::string cut = Input("in", "CUT.ANS", "\x1b[10;10H\x1b[sA\nB\x1b[1;3" + Record(80, SauceNonBlink));
    std::string next = Input("in", "NEXT.ANS", "7mC\r\nD\n\x1b[uE\x1b[5;47m F");
    std::string out = Scratch + "/rendered", alone = Scratch + "/alone.png";
    ASSERT_EQ(Run("-o '" + out + "'" + Quoted({cut, next})).ExitCode, 0);
    ASSERT_EQ(Run("'" + next + "' '" + alone + "'").ExitCode, 0);
    EXPECT_TRUE(ReadFile(out + "/NEXT.png") == ReadFile(alone));
    ASSERT_EQ(Run("--dump -o '" + out + "'" + Quoted({cut, next})).ExitCode, 0);
    ASSERT_EQ(Run("--dump '" + next + "' '" + Scratch + "/alone.bin'").ExitCode, 0);
    EXPECT_TRUE(ReadFile(out + "/NEXT.bin") == ReadFile(Scratch + "/alone.bin"));
}

// The paths, each quoted for the shell, after a space.
std::string QuotedPaths(const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& path : paths) list += " '" + path + "'";
    return list;
}

// Every format drift reads: the dump is the simulated PC's canvas and says the
// format and font; the PNG, the thumbnail and a batch are written.
TEST_F(DriftRender, DrawsEveryFormatAndSaysWhichFormatAndFont) {
    std::vector<std::string> paths;
    for (const FormatSample& sample : FormatSamples()) {
        SCOPED_TRACE(sample.Name);
        LoadOnSimulatedPc(sample.Bytes, false, sample.Name);
        TextRef format = FormatName(Loader.LoadedFormat);
        std::string path = PictureFile(sample.Bytes, sample.Name);
        paths.push_back(path);
        std::string dump = Scratch + "/dump";
        ToolRun run = Run("--dump '" + path + "' '" + dump + "'");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')),
                  "format: " + std::string(reinterpret_cast<const char*>(format.Chars), format.Length));
        EXPECT_NE(Loader.LoadedFormat, PictureFormat::Ansi);
        uint32_t bytes = PicturesOwnRows() * Canvas.Columns * 2u;
        EXPECT_EQ(DumpCells(dump, "columns: " + std::to_string(Canvas.Columns) +
                                      ", rows: " + std::to_string(PicturesOwnRows())),
                  std::string(reinterpret_cast<const char*>(CanvasCells), bytes));
        EXPECT_EQ(Run("'" + path + "' '" + Scratch + "/p.png'").ExitCode, 0);
        EXPECT_EQ(ReadFile(Scratch + "/p.png").substr(1, 3), "PNG");
        EXPECT_EQ(Run("--thumbnail 96 '" + path + "' '" + Scratch + "/t.png'").ExitCode, 0);
        EXPECT_EQ(ReadFile(Scratch + "/t.png").substr(1, 3), "PNG");
    }
    EXPECT_NE(
        Run("--dump '" + paths[1] + "' '" + Scratch + "/d'").Out.find("font: the file's own, 8x8, 256 characters"),
        std::string::npos);
    ToolRun batch = Run("-o '" + Scratch + "/all'" + QuotedPaths(paths));
    EXPECT_EQ(batch.ExitCode, 0) << batch.Err;
    EXPECT_EQ(std::count(batch.Out.begin(), batch.Out.end(), '\n'), static_cast<long>(paths.size()));
}

// A file that is not art: one line saying what it is, exit 1, nothing written;
// in a batch its line, the others drawn.
TEST_F(DriftRender, SaysWhatAFileThatIsNotArtIs) {
    std::string png = PictureFile("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", "photo.ans");
    ToolRun run = Run("'" + png + "' '" + Scratch + "/out.png'");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "drift-render: " + png + ": A PNG image: drift does not draw it\n");
    EXPECT_FALSE(Exists(Scratch + "/out.png"));
    std::string xbin = PictureFile("XBIN\x1a\0\0", "cut.xb");
    run = Run("-o '" + Scratch + "/all'" + QuotedPaths({png, xbin, PictureFile("art")}));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "drift-render: " + png + ": A PNG image: drift does not draw it\ndrift-render: " + xbin +
                           ": Not an XBin: its header is cut short or wrong\n");
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1);
}

// ansilove 4.1.6 on the same small files, pixel for pixel over the rows it draws
// (drift-render draws at least one screen). Where ansilove reads a file otherwise
// than its layout says, the files keep out of that corner and the loaders' own
// tests hold drift's reading: ansilove takes BinaryText's width from TInfo1 (the
// layout gives it as twice the file type: the record here says 40 both ways),
// misreads TundraDraw's move command (none here), prints PCBoard's @POS:n@ and ESC
// sequences as text, draws attribute bit 7 of an XBin without the non-blink flag
// as a bright background, and draws a 512-character XBin's second 256 glyphs in
// the first's place; its own VGA font differs from fonts-pc's in a few lower-case
// glyphs ("f", "v"), so the cells here are capitals, blocks and shades without
// the blink bit.
TEST_F(DriftRender, DrawsEachFormatAsAnsiloveDoesPixelForPixel) {
    CellPairs cells =
        PatternCells(150) + std::string("\xdb\x0f\xdb\x4f\xb1\x74\xb2\x1a\xdf\x6e", 10) + PatternCells(70, 'A', 0x47);
    auto xbin = [&](uint8_t fontHeight, bool packed, bool nonBlink) {
        XBinParts parts;
        parts.Width = 38;
        parts.Height = 6;
        parts.FontHeight = fontHeight;
        parts.Font = TestFont(256, fontHeight);
        parts.Palette = TestPalette(fontHeight);
        parts.NonBlink = nonBlink;
        parts.Compressed = packed;
        parts.Data = packed ? XBinRuns(cells) : cells;
        return XBinFile(parts);
    };
    std::string ega;
    for (int c = 0; c < 64; c++)
        ega += std::string{static_cast<char>(c), static_cast<char>(c ^ 21), static_cast<char>(63 - c)};
    std::string binaryTextRecord = TypedSauceRecord("Forty", SauceBinaryTextData, 20, 40, SauceNonBlink);
    std::string tundra = TundraHeader() + TundraColours(6, 'T', 0xFF8000, 0x102030) + "undra" + std::string(74, ' ') +
                         TundraColours(2, 'x', 0x00FF00) + TundraColours(4, 'y', 0, 0x0000FF) + std::string(90, '\xdb');
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Type;  // ansilove's -t
    } cases[] = {
        {"PLAIN.XB", xbin(16, false, false), "xb"},
        {"PACKED.XB", xbin(8, true, true), "xb"},
        {"EGA.XB", xbin(14, true, false), "xb"},
        {"TALL.XB", xbin(19, false, true), "xb"},
        {"CELLS.BIN", cells + cells, "bin"},
        {"FORTY.BIN", cells + binaryTextRecord, "bin"},
        {"EGA.ADF", ArtWorxFile(cells, ega, TestFont(256, 16)), "adf"},
        {"RUNS.IDF",
         IceDrawFile(0, 39, cells.substr(0, 80) + IceDrawRun(90, 0xB1, 0x4E) + cells, TestFont(256, 16),
                     TestPalette(5)),
         "idf"},
        {"COLOURS.TND", tundra, "tnd"},
        {"CODES.PCB", "@X1FBlue@X0E yellow\r\n@X4Cred@X07 grey\r\n@X70black on grey\r\n", "pcb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string path = PictureFile(c.Bytes, c.Name), ours = Scratch + "/drift.png",
                    theirs = Scratch + "/ansilove.png";
        ASSERT_EQ(Run(Quote(path) + " " + Quote(ours)).ExitCode, 0);
        bool record = c.Bytes.size() > 128 && c.Bytes.compare(c.Bytes.size() - 128, 5, "SAUCE") == 0;
        std::string ansilove = std::string("ansilove -q -t ") + c.Type + (record ? " -S" : "") + " -o " +
                               Quote(theirs) + " " + Quote(path) + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(ansilove.c_str()), 0);
        Image drawn = ReadPng(ours), expected = ReadPng(theirs);
        ASSERT_EQ(drawn.Width, expected.Width);
        ASSERT_GE(drawn.Height, expected.Height);
        ASSERT_GT(expected.Height, 0u);
        size_t differing = 0;
        for (png_uint_32 y = 0; y < expected.Height; y++) {
            for (png_uint_32 x = 0; x < expected.Width; x++) {
                if (drawn.At(static_cast<int>(x), static_cast<int>(y)) !=
                    expected.At(static_cast<int>(x), static_cast<int>(y)))
                    differing++;
            }
        }
        EXPECT_EQ(differing, 0u);
    }
}

}  // namespace

namespace {

// What a terminal would act on in text: a control byte other than the line ends,
// or a byte that is not UTF-8 (every test name here is ASCII but for those).
bool HasRawControls(const std::string& text) {
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\n') || c == 0x7F || c >= 0x80) return true;
    }
    return false;
}

TEST_F(ManyFiles, HostileNamesAreEscapedInEveryMessage) {
    std::vector<std::string> names = {"\x1b]0;owned\a.ans", "\x1b[2J.ans", "forged\nrows: 99.ans", "\xff\xfe.ans"};
    std::vector<std::string> inputs;
    for (const std::string& name : names) inputs.push_back(Input("in", name, "art of " + name));
    inputs.push_back(Scratch + "/in/missing\x1b[2J.ans");
    std::string out = Scratch + "/rendered\x1b[H";
    ToolRun run = Run("-o " + Quote(out) + Quoted(inputs));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_FALSE(HasRawControls(run.Out + run.Err)) << run.Out << run.Err;
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 4) << run.Out;
    EXPECT_EQ(run.Err,
              "drift-render: cannot read $'" + Scratch + "/in/missing\\e[2J.ans': No such file or directory\n");
    EXPECT_NE(run.Out.find("$'" + Scratch + "/rendered\\e[H/\\e]0;owned\\a.png': rows: 1\n"), std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("/forged\\nrows: 99.png': rows: 2\n"), std::string::npos) << run.Out;

    // The two-file form's messages too: an input that cannot be read, an output
    // that cannot be written, a picture without its canvas.
    for (std::string arguments : {Quote(inputs[4]) + " x.png", Quote(inputs[0]) + " " + Quote(inputs[1]),
                                  Quote(inputs[2]) + " " + Quote(Scratch + "/no\x1b[2J/x.png")}) {
        run = Run(arguments, Scratch);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_FALSE(HasRawControls(run.Err)) << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    }
    if (CanLimitAddressSpace()) {
        run = Run(Quote(inputs[0]) + " x.png", Scratch, "prlimit --as=67108864");
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_FALSE(HasRawControls(run.Err)) << run.Err;
    }
}

// Under a limit on the address space, with one worker a processor or a hundred:
// fewer workers do the work, a picture there is no memory for is reported, and
// the run ends with its report, never by an abort; nothing is half written.
TEST_F(ManyFiles, UnderMemoryLimitsFewerWorkersDoTheWorkAndNothingIsHalfWritten) {
    if (!CanLimitAddressSpace()) GTEST_SKIP() << "no address-space limit here (prlimit, AddressSanitizer)";
    std::vector<std::string> inputs;
    for (int i = 0; i < 40; i++) {
        std::string bytes = i % 5 == 0   ? ColourNoise(300 + 10 * i)
                            : i % 5 == 1 ? NumberedRows(2000 + i)
                                         : Fixture("PALETTE.ANS");
        inputs.push_back(Input("in", "P" + std::to_string(i) + ".ANS", bytes));
    }
    for (std::string limit : {"100", "150", "200", "512"}) {
        for (std::string jobs : {"", "--jobs 100 "}) {
            SCOPED_TRACE(jobs + limit + " MB");
            std::string out = Scratch + "/rendered" + limit + jobs.substr(0, 2);
            ToolRun run = Run(jobs + "-o " + Quote(out) + Quoted(inputs), "",
                              "prlimit --as=" + std::to_string(std::stol(limit) << 20));
            ASSERT_TRUE(run.ExitCode == 0 || run.ExitCode == 1) << run.ExitCode << run.Err;
            EXPECT_EQ(
                std::count(run.Out.begin(), run.Out.end(), '\n') + std::count(run.Err.begin(), run.Err.end(), '\n'), 40)
                << run.Err;
            EXPECT_EQ(run.ExitCode == 0, run.Err.empty()) << run.Err;
            for (size_t i = 0; i < inputs.size(); i++) {
                std::string png = out + "/P" + std::to_string(i) + ".png";
                bool reported = run.Out.find(png + ": rows: ") != std::string::npos;
                EXPECT_EQ(Exists(png), reported) << png;
                png_uint_32 width = 0, height = 0;
                if (reported) {
                    EXPECT_TRUE(ReadPngLineByLine(png, width, height)) << png;
                }
            }
            EXPECT_EQ(Listing(out).find(".part"), std::string::npos);
        }
    }
}

// ---- animated PNGs ----

uint32_t BigEndian(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) << 24 | static_cast<uint8_t>(bytes[at + 1]) << 16 |
                                 static_cast<uint8_t>(bytes[at + 2]) << 8 | static_cast<uint8_t>(bytes[at + 3]));
}

// An animated PNG read chunk by chunk as the format has it, each CRC and sequence
// number checked, its frames composed over one another as a viewer shows them
// (every frame drawn over the one before, replacing its pixels).
struct Apng {
    std::string Fault;  // the first thing wrong with the file; "" for none
    uint32_t Width = 0, Height = 0, FrameCount = 0, Plays = 0;
    struct Frame {
        uint32_t X, Y, Width, Height;
        uint16_t DelayNumerator, DelayDenominator;
    };
    std::vector<Frame> Frames;
    Image Kept;  // the whole image as the frame asked for left it
    Image Last;  // as the last frame leaves it
};

// The lines of a frame: its zlib data inflated, the filters undone, and each
// pixel as 0xRRGGBB; false when the data is not sound.
bool DecodeFrame(const std::string& data, uint32_t width, uint32_t height, int depth, bool indexed,
                 const std::vector<uint32_t>& palette, std::vector<uint32_t>& pixels) {
    size_t lineBytes = indexed ? (static_cast<size_t>(width) * depth + 7) / 8 : static_cast<size_t>(width) * 3;
    std::vector<uint8_t> raw((lineBytes + 1) * height);
    uLongf size = raw.size();
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(data.data()), data.size()) != Z_OK ||
        size != raw.size())
        return false;
    size_t step = indexed ? 1 : 3;
    std::vector<uint8_t> previous(lineBytes, 0), line(lineBytes);
    pixels.assign(static_cast<size_t>(width) * height, 0);
    for (uint32_t y = 0; y < height; y++) {
        const uint8_t* in = &raw[y * (lineBytes + 1)];
        for (size_t i = 0; i < lineBytes; i++) {
            int left = i >= step ? line[i - step] : 0, up = previous[i], corner = i >= step ? previous[i - step] : 0;
            int p = left + up - corner, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - corner);
            int paeth = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
            int predicted[5] = {0, left, up, (left + up) / 2, paeth};
            if (in[0] > 4) return false;
            line[i] = static_cast<uint8_t>(in[1 + i] + predicted[in[0]]);
        }
        for (uint32_t x = 0; x < width; x++) {
            uint32_t pixel;
            if (indexed) {
                int index = line[x * depth / 8] >> (8 - depth - (x * depth % 8)) & ((1 << depth) - 1);
                if (static_cast<size_t>(index) >= palette.size()) return false;
                pixel = palette[index];
            } else {
                pixel = static_cast<uint32_t>(line[3 * x] << 16 | line[3 * x + 1] << 8 | line[3 * x + 2]);
            }
            pixels[static_cast<size_t>(y) * width + x] = pixel;
        }
        previous = line;
    }
    return true;
}

void Paint(Image& image, const Apng::Frame& frame, const std::vector<uint32_t>& pixels) {
    for (uint32_t y = 0; y < frame.Height; y++) {
        for (uint32_t x = 0; x < frame.Width; x++) {
            uint32_t pixel = pixels[static_cast<size_t>(y) * frame.Width + x];
            uint8_t* at = &image.Rgb[((static_cast<size_t>(frame.Y) + y) * image.Width + frame.X + x) * 3];
            at[0] = static_cast<uint8_t>(pixel >> 16);
            at[1] = static_cast<uint8_t>(pixel >> 8);
            at[2] = static_cast<uint8_t>(pixel);
        }
    }
}

Apng ReadApng(const std::string& path, size_t keep = 0) {
    Apng apng;
    std::string file = ReadFile(path);
    if (file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        apng.Fault = "no PNG signature";
        return apng;
    }
    int depth = 8;
    bool indexed = false;
    std::vector<uint32_t> palette;
    uint32_t sequence = 0;
    std::string data;
    Image image;
    bool inFrame = false;
    auto endFrame = [&]() {
        if (!inFrame) return;
        inFrame = false;
        const Apng::Frame& frame = apng.Frames.back();
        std::vector<uint32_t> pixels;
        if (!DecodeFrame(data, frame.Width, frame.Height, depth, indexed, palette, pixels)) {
            apng.Fault = "frame " + std::to_string(apng.Frames.size()) + " does not decode";
            return;
        }
        Paint(image, frame, pixels);
        if (apng.Frames.size() == keep + 1) apng.Kept = image;
        data.clear();
    };
    for (size_t at = 8; at < file.size() && apng.Fault.empty();) {
        uint32_t length = BigEndian(file, at);
        std::string type = file.substr(at + 4, 4), body = file.substr(at + 8, length);
        uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(file.data() + at + 4), static_cast<uInt>(length + 4)));
        if (at + 12 + length > file.size() || BigEndian(file, at + 8 + length) != crc) {
            apng.Fault = type + " chunk's CRC";
            break;
        }
        at += 12 + length;
        if (type == "IHDR") {
            apng.Width = BigEndian(body, 0);
            apng.Height = BigEndian(body, 4);
            depth = static_cast<uint8_t>(body[8]);
            indexed = body[9] == 3;
            image.Width = apng.Width;
            image.Height = apng.Height;
            image.Rgb.assign(static_cast<size_t>(apng.Width) * apng.Height * 3, 0);
        } else if (type == "acTL") {
            apng.FrameCount = BigEndian(body, 0);
            apng.Plays = BigEndian(body, 4);
        } else if (type == "PLTE") {
            for (size_t i = 0; i + 2 < body.size(); i += 3) {
                palette.push_back(static_cast<uint32_t>(static_cast<uint8_t>(body[i]) << 16 |
                                                        static_cast<uint8_t>(body[i + 1]) << 8 |
                                                        static_cast<uint8_t>(body[i + 2])));
            }
        } else if (type == "fcTL" || type == "fdAT") {
            if (BigEndian(body, 0) != sequence++) apng.Fault = type + " out of sequence";
            if (type == "fdAT") {
                data += body.substr(4);
                continue;
            }
            endFrame();
            // fcTL: sequence, width, height, x, y, delay, dispose and blend operations.
            Apng::Frame frame = {
                BigEndian(body, 12),
                BigEndian(body, 16),
                BigEndian(body, 4),
                BigEndian(body, 8),
                static_cast<uint16_t>(static_cast<uint8_t>(body[20]) << 8 | static_cast<uint8_t>(body[21])),
                static_cast<uint16_t>(static_cast<uint8_t>(body[22]) << 8 | static_cast<uint8_t>(body[23]))};
            if (frame.X + frame.Width > apng.Width || frame.Y + frame.Height > apng.Height || body[24] != 0 ||
                body[25] != 0 || (apng.Frames.empty() && (frame.Width != apng.Width || frame.Height != apng.Height)))
                apng.Fault = "frame " + std::to_string(apng.Frames.size() + 1) + " out of place";
            apng.Frames.push_back(frame);
            inFrame = true;
        } else if (type == "IDAT") {
            if (apng.Frames.size() != 1) apng.Fault = "IDAT beside a frame other than the first";
            data += body;
        } else if (type == "IEND") {
            endFrame();
        }
    }
    if (apng.Fault.empty() && apng.FrameCount != apng.Frames.size()) apng.Fault = "acTL's count of frames";
    apng.Last = image;
    return apng;
}

bool SameImage(const Image& a, const Image& b) { return a.Width == b.Width && a.Height == b.Height && a.Rgb == b.Rgb; }

// Plain rows of text: 30 rows of 78 characters, CR LF ends; every few bytes draw.
std::string ArrivingText() {
    std::string text;
    for (int row = 0; row < 30; row++) {
        text += "\x1b[" + std::to_string(31 + row % 7) + "m";
        for (int column = 0; column < 78; column++) text += static_cast<char>('A' + (row + column) % 26);
        text += "\r\n";
    }
    return text;
}

// Frames as the picture arrives, ten bits a byte: each frame time shows the bytes
// arrived by then, the frames add up to the time the file takes, and the last is
// the picture's PNG. A frame in the middle is the PNG of the bytes arrived by then.
TEST_F(DriftRender, AnAnimatedPngIsThePictureAsItArrives) {
    std::string text = ArrivingText();
    std::string input = PictureFile(text + Record(80));
    const struct { uint32_t Bps, Fps; } speeds[] = {{2400, 10}, {9600, 25}, {115200, 70}};
    for (const auto& speed : speeds) {
        SCOPED_TRACE(std::to_string(speed.Bps) + " bps, " + std::to_string(speed.Fps) + " fps");
        std::string fps = speed.Fps == 10 ? "" : " --fps " + std::to_string(speed.Fps);
        uint32_t slots = static_cast<uint32_t>((text.size() * 10 * speed.Fps + speed.Bps - 1) / speed.Bps);
        size_t middle = 5;  // the sixth frame
        ToolRun run =
            Run("--speed " + std::to_string(speed.Bps) + fps + " " + Quote(input) + " " + Quote(Scratch + "/a.png"));
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        Apng apng = ReadApng(Scratch + "/a.png", middle);
        ASSERT_EQ(apng.Fault, "");
        EXPECT_EQ(run.Out, "rows: 30\nframes: " + std::to_string(apng.Frames.size()) + "\n");
        EXPECT_EQ(apng.Plays, 1u);
        uint32_t shown = 0;
        for (const Apng::Frame& frame : apng.Frames) {
            EXPECT_EQ(frame.DelayDenominator, speed.Fps);
            shown += frame.DelayNumerator;
        }
        EXPECT_EQ(shown, slots);
        // Every frame time of the slowest draws something: no frame is merged.
        if (speed.Bps == 2400) {
            EXPECT_EQ(apng.Frames.size(), slots);
        }
        ASSERT_EQ(Run(Quote(input) + " " + Quote(Scratch + "/whole.png")).ExitCode, 0);
        EXPECT_TRUE(SameImage(apng.Last, ReadPng(Scratch + "/whole.png")));

        // The middle frame, against the PNG of the bytes that had arrived by then.
        uint32_t frameTime = 0;
        for (size_t f = 0; f <= middle; f++) frameTime += apng.Frames[f].DelayNumerator;
        frameTime -= apng.Frames[middle].DelayNumerator - 1;
        size_t arrived = static_cast<size_t>(frameTime) * speed.Bps / (10 * speed.Fps);
        WriteFile(Scratch + "/part.ans", text.substr(0, arrived) + Record(80));
        ASSERT_EQ(Run(Quote(Scratch + "/part.ans") + " " + Quote(Scratch + "/part.png")).ExitCode, 0);
        Image part = ReadPng(Scratch + "/part.png");
        ASSERT_EQ(part.Width, apng.Kept.Width);
        ASSERT_LE(part.Height, apng.Kept.Height);
        EXPECT_TRUE(std::equal(part.Rgb.begin(), part.Rgb.end(), apng.Kept.Rgb.begin()));
        EXPECT_TRUE(std::all_of(apng.Kept.Rgb.begin() + static_cast<long>(part.Rgb.size()), apng.Kept.Rgb.end(),
                                [](uint8_t c) { return c == 0; }));
    }
}

// An ANSiMation's frames are its screen, the record's height of rows: each frame
// what the screen shows as the animation redraws it.
TEST_F(DriftRender, AnAnsimationIsAnimatedOnItsScreen) {
    std::string record = Record(80);
    record[SauceFileTypeOffset] = 2;
    record[SauceHeightOffset] = 10;  // its screen: 10 rows
    std::string frames;
    for (char c : std::string("ABC")) frames += "\x1b[H" + std::string(800, c);
    std::string input = PictureFile(frames + record);
    ToolRun run = Run("--speed 9600 --fps 5 " + Quote(input) + " " + Quote(Scratch + "/a.png"));
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    Apng apng = ReadApng(Scratch + "/a.png");
    ASSERT_EQ(apng.Fault, "");
    EXPECT_EQ(apng.Height, 10u * 16);
    EXPECT_EQ(apng.Width, 80u * 8);
    // Every frame time draws part of a screen: the frames add up to the file's time.
    uint32_t shown = 0;
    for (const Apng::Frame& frame : apng.Frames) shown += frame.DelayNumerator;
    EXPECT_EQ(shown, (frames.size() * 10 * 5 + 9599) / 9600);
    // The last screen is all C: its first and last cells are the same glyph.
    const Image& last = apng.Last;
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 8; x++) EXPECT_EQ(last.At(x, y), last.At(79 * 8 + x, 9 * 16 + y)) << x << "," << y;
    }
}

// A picture too long for the bounds is cut with one line, its last frame the whole.
TEST_F(DriftRender, AnAnimationTooLongIsCutAndEndsOnTheWholePicture) {
    std::string text = ArrivingText();
    std::string input = PictureFile(text + Record(80));
    ToolRun run = Run("--speed 300 --fps 70 " + Quote(input) + " " + Quote(Scratch + "/a.png"));
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    Apng apng = ReadApng(Scratch + "/a.png");
    ASSERT_EQ(apng.Fault, "");
    uint32_t shown = 0;
    for (const Apng::Frame& frame : apng.Frames) shown += frame.DelayNumerator;
    EXPECT_EQ(shown, 3000u);
    ASSERT_EQ(text.size(), 2550u);
    EXPECT_EQ(run.Err, "drift-render: " + input +
                           ": cut after 1,285 of 2,550 bytes (3,000 frames at 300 bits a second): the last frame shows "
                           "the whole picture\n");
    ASSERT_EQ(Run(Quote(input) + " " + Quote(Scratch + "/whole.png")).ExitCode, 0);
    EXPECT_TRUE(SameImage(apng.Last, ReadPng(Scratch + "/whole.png")));
}

// --blink: a picture that blinks as a loop of its two phases, the second redrawing
// only its blinking cells; one that does not blink is one frame, and said so.
TEST_F(DriftRender, ABlinkingPictureIsALoopOfItsTwoPhases) {
    std::string input = PictureFile("plain\r\n  \x1b[5;31;44mblink\x1b[0m\r\n" + Record(80));
    ToolRun run = Run("--blink " + Quote(input) + " " + Quote(Scratch + "/a.png"));
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    Apng apng = ReadApng(Scratch + "/a.png");
    ASSERT_EQ(apng.Fault, "");
    EXPECT_EQ(apng.Plays, 0u);  // for ever
    ASSERT_EQ(apng.Frames.size(), 2u);
    EXPECT_EQ(apng.Frames[1].X, 2u * 8);
    EXPECT_EQ(apng.Frames[1].Y, 16u);
    EXPECT_EQ(apng.Frames[1].Width, 5u * 8);
    EXPECT_EQ(apng.Frames[1].Height, 16u);
    for (const Apng::Frame& frame : apng.Frames) {
        EXPECT_EQ(frame.DelayNumerator, 16);
        EXPECT_EQ(frame.DelayDenominator, 70);
    }
    // The hidden phase shows the blinking cells' background alone.
    for (int y = 16; y < 32; y++) {
        for (int x = 16; x < 56; x++) EXPECT_EQ(apng.Last.At(x, y), Palette[1]) << x << "," << y;
    }
    for (const std::string& flags : {std::string(""), std::string("\x01")}) {
        std::string still = flags.empty() ? "plain" : "\x1b[5mbright";
        input = PictureFile(still + Record(80, static_cast<uint8_t>(flags.empty() ? 0 : flags[0])), "still.ans");
        run = Run("--blink " + Quote(input) + " " + Quote(Scratch + "/b.png"));
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(ReadApng(Scratch + "/b.png").Frames.size(), 1u);
        EXPECT_NE(run.Err.find(": one frame"), std::string::npos) << run.Err;
    }
}

}  // namespace
