// drift-render against the simulated PC: the same picture loaded by the same
// LoadPicture leaves the same video memory and MaxRow; the PNG shows that memory
// in the VGA's font and colours; --thumbnail scales its first screen down.

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/system_test.h"
#include "support/vga_glyphs.h"
#include "viewer/picture.h"

namespace {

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

    ToolRun Run(const std::string& arguments) {
        std::string command =
            std::string("'") + DRIFT_RENDER + "' " + arguments + " >'" + Scratch + "/out' 2>'" + Scratch + "/err'";
        int status = std::system(command.c_str());
        return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(Scratch + "/out"),
                       ReadFile(Scratch + "/err")};
    }

    // The picture's bytes in a file with a long Linux path, as drift-render takes it.
    std::string PictureFile(const std::string& bytes) {
        std::string directory = Scratch + "/" + std::string(90, 'd');
        std::system(("mkdir -p '" + directory + "'").c_str());
        std::string path = directory + "/a picture with a long name.ans";
        WriteFile(path, bytes);
        return path;
    }
};

struct Picture {
    const char* Name;
    std::string Bytes;
};

std::string Fixture(const char* name) { return ReadFile(std::string(DRIFT_FIXTURES) + "/" + name); }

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
        // Row 251, then a piece of 160 line feeds: row 411 lies past the 32 KB a VGA
        // maps and wraps to offset 64, the middle of row 1.
        {"past the VGA window and the 64 KB wrap", std::string(250, '\n') + " " + std::string(160, '\n') + "WRAP"},
        {"empty", ""},
    };
}

TEST_F(DriftRender, DumpIsTheVideoMemoryTheSimulatedPcLoads) {
    for (const Picture& picture : Pictures()) {
        SCOPED_TRACE(picture.Name);
        SimReset();
        InitInterpreter();
        ClearVideoMemory();
        SimAddFile("C:\\PICTURE.ANS", picture.Bytes);
        LoadPicture("PICTURE.ANS");

        std::string dump = Scratch + "/dump";
        ToolRun run = Run("--dump '" + PictureFile(picture.Bytes) + "' '" + dump + "'");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Out, "rows: " + std::to_string(MaxRow) + "\n");
        std::string memory = ReadFile(dump);
        ASSERT_EQ(memory.size(), 65536u);
        for (size_t i = 0; i < memory.size(); i++) {
            ASSERT_EQ(static_cast<uint8_t>(memory[i]), Pc.VideoMemory[i]) << "offset " << i;
        }
    }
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

// Every dot of the cell (column, row), 1-based, as '#' for colour ink and '.' for paper.
std::string CellPicture(const Image& image, int column, int row, uint32_t ink, uint32_t paper) {
    std::string picture;
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 8; x++) {
            uint32_t dot = image.At((column - 1) * 8 + x, (row - 1) * 16 + y);
            picture += dot == ink ? '#' : dot == paper ? '.' : '?';
        }
        picture += '\n';
    }
    return picture;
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

    std::string full(16 * 9, '#');
    for (int y = 0; y < 16; y++) full[y * 9 + 8] = '\n';
    for (int colour = 0; colour < 16; colour++) {
        EXPECT_EQ(CellPicture(image, colour + 1, 1, Palette[colour], 0), full) << "colour " << colour;
    }
    EXPECT_EQ(CellPicture(image, 17, 1, 0xAA0000, 0), full) << "blinking, drawn visible";
    std::string blank(16 * 9, '.');
    for (int y = 0; y < 16; y++) blank[y * 9 + 8] = '\n';
    EXPECT_EQ(CellPicture(image, 18, 1, 0xFFFFFF, 0xAAAAAA), blank) << "background from bits 4-6 only";
    EXPECT_EQ(CellPicture(image, 19, 1, 0xAAAAAA, 0x0000AA), VgaCapitalA);
    EXPECT_EQ(CellPicture(image, 1, 2, 0xAAAAAA, 0), blank) << "cleared cells are black";
}

TEST_F(DriftRender, ShortPictureFillsOneScreen) {
    std::string png = Scratch + "/short.png";
    ToolRun run = Run("'" + PictureFile("one line") + "' '" + png + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, "rows: 1\n");
    Image image = ReadPng(png);
    EXPECT_EQ(image.Width, 640u);
    EXPECT_EQ(image.Height, 400u);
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
    // one row still gives its whole first screen.
    struct Case {
        std::string Bytes, Size;
        png_uint_32 Width, Height;
    } cases[] = {{bytes, "256", 256, 160},  {bytes, "100", 100, 63},    {bytes, "1", 1, 1},
                 {bytes, "1024", 640, 400}, {"one line", "64", 64, 40}, {"", "640", 640, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + c.Size);
        std::string png = Scratch + "/thumbnail.png";
        run = Run("--thumbnail " + c.Size + " '" + PictureFile(c.Bytes) + "' '" + png + "'");
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        Image image = ReadPng(png);
        EXPECT_EQ(image.Width, c.Width);
        EXPECT_EQ(image.Height, c.Height);
    }

    // A size that is no whole number from 1 to 4096, or --thumbnail with --dump.
    for (std::string arguments :
         {"--thumbnail 0", "--thumbnail -5", "--thumbnail 12x", "--thumbnail ''", "--thumbnail 4097",
          "--thumbnail 99999999999", "--dump --thumbnail 64", "--thumbnail 64 --thumbnail 64"}) {
        SCOPED_TRACE(arguments);
        std::string never = Scratch + "/never.png";
        run = Run(arguments + " '" + input + "' '" + never + "'");
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_NE(run.Err.find("usage: drift-render"), std::string::npos) << run.Err;
        EXPECT_FALSE(Exists(never));
    }
    EXPECT_EQ(Run("'" + input + "' --thumbnail").ExitCode, 2);
}

TEST_F(DriftRender, UnreadableInputGivesOneLineAndNoOutput) {
    std::string missing = Scratch + "/missing.ans";
    for (std::string input : {missing, Scratch}) {
        for (std::string mode : {"", "--dump "}) {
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
}

}  // namespace
