// DRIFT.EXE in DOSBox (the S3 and the plain VGA, at 3000 cycles) shows pictures in
// their own fonts and colours: an XBin with its font and palette and one of 512
// characters, as drift-render draws them (pixel for pixel, but for what DOSBox
// makes of the DAC's 6-bit values); a BinaryText and a TundraDraw picture; a
// picture named "IBM VGA50" in 50 rows of 8 lines. After Esc, and after
// Ctrl-Break and a new start, the browser is what it was before: the VGA's font
// and colours, 80 x 25.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sauce_record.h"
#include "tests/dos/dos_fixtures.h"
#include "tests/dos/dosbox_session.h"
#include "tests/support/format_files.h"
#include "tests/support/sauce_record.h"

namespace {

// 80 x 25 cells of varied characters and colours, backgrounds 0-7 (nothing blinks).
CellPairs Screenful(int glyphs) {
    CellPairs cells;
    for (int i = 0; i < 80 * 25; i++) {
        cells += static_cast<char>((i * 7 + i / 80) % glyphs);
        cells += static_cast<char>((((i / 5) % 8) << 4) | (i % 16));
    }
    return cells;
}

// Cells of the blocks every VGA font draws alike, in all sixteen colours.
CellPairs Blocks() {
    const char shapes[] = {'\xdb', '\xdc', '\xdf', ' '};
    CellPairs cells;
    for (int i = 0; i < 80 * 25; i++) {
        cells += shapes[(i / 3) % 4];
        cells += static_cast<char>((((i / 7) % 8) << 4) | (i % 16));
    }
    return cells;
}

std::string Tundra() {
    std::string bytes = TundraHeader();
    const uint32_t colours[] = {0xAA0000, 0x00AA00, 0xFFFF55, 0x5555FF, 0xAAAAAA, 0xFF55FF};
    for (int i = 0; i < 80 * 6; i++) {
        bytes += TundraColours(6, i % 2 ? '\xdb' : '\xdc', colours[i % 6], colours[(i / 6) % 6] & 0xAAAAAA);
    }
    return bytes;
}

// Row r of 50 has a full block in column r: rows of 8 lines show it.
std::string Vga50() {
    std::string text;
    for (int r = 0; r < 50; r++) text += std::string(static_cast<size_t>(r), ' ') + "\xdb\r\n";
    std::string record = CharacterArtRecord("fifty rows", 80);
    record.replace(SauceTypeInfoTextOffset, 9, "IBM VGA50");
    return text + "\x1a" + record;
}

std::vector<FixtureEntry> LookPictures() {
    XBinParts own;
    own.Width = 80, own.Height = 25, own.Font = TestFont(256, 16), own.Palette = TestPalette(1);
    own.Data = Screenful(256);
    XBinParts wide = own;
    wide.Font = TestFont(512, 16), wide.Characters512 = true, wide.Palette = TestPalette(2);
    return {
        {"LOOK", true, ""},
        {"LOOK\\1OWN.XB", false, XBinFile(own)},
        {"LOOK\\2WIDE.XB", false, XBinFile(wide)},
        {"LOOK\\3BLOCKS.BIN", false, Blocks() + "\x1a" + TypedSauceRecord("blocks", SauceBinaryTextData, 40, 0, 0)},
        {"LOOK\\4TUNDRA.TND", false, Tundra()},
        {"LOOK\\5FIFTY.ANS", false, Vga50()},
    };
}

// Xvfb's screen keeps 5 bits of red and blue and 6 of green: a colour shown may
// lie that far below the one drawn.
const int ScreenshotTolerance = 7;

// "" where the two agree in every pixel of the first lines, each channel within
// tolerance; else the first pixel that differs.
std::string SamePixels(const Screenshot& shown, const Screenshot& drawn, int lines, int tolerance) {
    if (shown.Width != drawn.Width || shown.Height < lines || drawn.Height < lines) {
        return "sizes " + std::to_string(shown.Width) + "x" + std::to_string(shown.Height) + " and " +
               std::to_string(drawn.Width) + "x" + std::to_string(drawn.Height);
    }
    for (int y = 0; y < lines; y++) {
        for (int x = 0; x < shown.Width; x++) {
            uint32_t a = shown.Pixel(x, y), b = drawn.Pixel(x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
                if (std::abs(d) > tolerance) {
                    char why[80];
                    snprintf(why, sizeof why, "pixel %d,%d: %06x shown, %06x drawn", x, y, a, b);
                    return why;
                }
            }
        }
    }
    return "";
}

// drift-render's PNG of a picture of the fixture (on the VGA's canvas with vga), in
// cells as wide as the screen shows them.
bool Render(DosBoxSession& session, const std::string& name, bool vga, int dots, Screenshot& drawn, std::string& why) {
    std::string png = session.Scratch / (name + ".png");
    std::vector<std::string> arguments = {DRIFT_RENDER, "--cell-width", std::to_string(dots)};
    if (vga) arguments.push_back("--vga");
    arguments.push_back(session.Scratch / ("c/LOOK/" + name));
    arguments.push_back(png);
    ChildProcess render;
    if (!render.Start(arguments, {}, png + ".log") || !render.Wait(30) || render.ExitStatus() != 0) {
        why = ReadWholeFile(png + ".log");
        return false;
    }
    return ReadImageFile(png, session.Scratch / (name + ".ppm"), drawn);
}

// The screen once it has changed from before and come to rest.
bool NextScreen(DosBoxSession& session, const Screenshot& before, Screenshot& shot) {
    return session.WaitForChange(before, 60) && session.ShootAtRest(shot, 30);
}

// Screenshots for up to 30 seconds until the first lines are those of expected (a
// busy machine may take a while to draw them): "" then, else the last difference.
std::string WaitForPixels(DosBoxSession& session, const Screenshot& expected, int lines, int tolerance,
                          Screenshot& shot) {
    std::string difference = "no screenshot";
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end && !difference.empty()) {
        if (session.ShootAtRest(shot, 10)) difference = SamePixels(shot, expected, lines, tolerance);
    }
    return difference;
}

class DosBoxLook : public ::testing::TestWithParam<const char*> {};

TEST_P(DosBoxLook, PicturesInTheirFontsAndColoursAndTheBrowserAsBeforeAfterThem) {
    ASSERT_EQ(MissingSessionTool(), "") << "is needed: scripts/install_packages.sh installs it";
    DosBoxSession session;
    PrepareDrives(session,
                  "@echo off\r\n"
                  "d:\\breakin\r\n"
                  "c:\r\n"
                  "cd \\look\r\n"
                  "d:\\drift.exe\r\n"
                  "d:\\drift.exe\r\n"
                  "exit\r\n");
    WriteFixture(session.Scratch / "c", LookPictures());
    WriteDosBoxSettings(session.Scratch / "look.conf", GetParam(), 3000);
    ASSERT_TRUE(session.StartXvfb()) << ReadWholeFile(session.Scratch / "xvfb.log");
    ASSERT_TRUE(session.StartDosBox(RunBatchCommands(session), session.Scratch / "look.conf"))
        << ReadWholeFile(session.Scratch / "dosbox.log");

    // The browser at its start: "..", then the five pictures.
    Screenshot browser, shot;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end &&
           !(session.ShootAtRest(browser, 10) && browser.Height == 400 && browser.Pixel(8, 8) != 0)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // The S3's DOSBox draws every text mode in 8-pixel cells, the VGA's in 9.
    ASSERT_EQ(browser.Width, std::string(GetParam()) == "vgaonly" ? 720 : 640) << "the browser's cells";
    const Screenshot start = browser;
    const int BrowserLines = 24 * 16;  // row 25 keeps what the view left there

    struct Shown {
        const char* Name;
        bool Vga;     // drawn by drift-render on the VGA's canvas (16 colours)
        int VgaDots;  // the cells' pixel columns on the VGA (the S3's DOSBox draws 8)
    };
    const Shown pictures[] = {
        {"1OWN.XB", false, 8}, {"2WIDE.XB", false, 8}, {"3BLOCKS.BIN", true, 9}, {"4TUNDRA.TND", true, 8}};
    const bool nineDots = std::string(GetParam()) == "vgaonly";
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(pictures[i].Name);
        ASSERT_TRUE(session.Keys({"Down"}));
        ASSERT_TRUE(NextScreen(session, browser, shot));
        Screenshot highlighted = shot;
        ASSERT_TRUE(session.Keys({"Return"}));
        ASSERT_TRUE(NextScreen(session, highlighted, shot));
        Screenshot drawn;
        std::string why;
        ASSERT_TRUE(Render(session, pictures[i].Name, pictures[i].Vga, nineDots ? pictures[i].VgaDots : 8, drawn, why))
            << why;
        EXPECT_EQ(WaitForPixels(session, drawn, 400, ScreenshotTolerance, shot), "") << "drift-render's drawing";
        // Esc, and Up to "..": the browser as at the start.
        ASSERT_TRUE(session.Keys({"Escape"}));
        ASSERT_TRUE(NextScreen(session, shot, shot));
        for (int up = 0; up <= i; up++) ASSERT_TRUE(session.Keys({"Up"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(WaitForPixels(session, start, BrowserLines, 0, shot), "") << "the browser after Esc";
        for (int down = 0; down <= i; down++) ASSERT_TRUE(session.Keys({"Down"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(session.ShootAtRest(browser, 30));
    }

    // "IBM VGA50": 50 rows of 8 lines, row r's block in column r.
    ASSERT_TRUE(session.Keys({"Down"}));
    ASSERT_TRUE(NextScreen(session, browser, shot));
    Screenshot highlighted = shot;
    ASSERT_TRUE(session.Keys({"Return"}));
    ASSERT_TRUE(NextScreen(session, highlighted, shot));
    EXPECT_EQ(shot.Height, 400);
    for (int r = 0; r < 50; r++) {
        int x = r * shot.CellDots() + 3;
        EXPECT_NE(shot.Pixel(x, r * 8 + 4), 0u) << "row " << r << "'s block";
        if (r > 0) {
            EXPECT_EQ(shot.Pixel(x, r * 8 - 4), 0u) << "above row " << r << "'s block";
        }
    }

    // Ctrl-Break in the 512-character picture ends DRIFT.EXE; the next one starts
    // in the browser the first showed.
    ASSERT_TRUE(session.Keys({"Escape"}));
    ASSERT_TRUE(NextScreen(session, shot, shot));
    for (int up = 0; up < 3; up++) ASSERT_TRUE(session.Keys({"Up"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(session.ShootAtRest(highlighted, 30));
    ASSERT_TRUE(session.Keys({"Return"}));
    ASSERT_TRUE(NextScreen(session, highlighted, shot));
    ASSERT_TRUE(session.Keys({"Scroll_Lock"}));
    EXPECT_EQ(WaitForPixels(session, start, BrowserLines, 0, shot), "")
        << "the browser after Ctrl-Break and a new start";
    ASSERT_TRUE(session.Keys({"Escape"}));
    EXPECT_TRUE(session.DosBox.Wait(30)) << "DOSBox did not end";
}

INSTANTIATE_TEST_SUITE_P(Machines, DosBoxLook, ::testing::Values("svga_s3", "vgaonly"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
