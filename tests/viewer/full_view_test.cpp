// Presenting a picture on the VGA's 32 KB and on the full canvas: the glide's
// bottom is the last row the canvas holds, a tall picture's display start runs past
// 16 bits, a wide picture glides sideways by pixel columns, a view larger than
// 80 x 25 lets a taller picture stand still, and a font of other cells than 8x16
// gives rows of its height.

#include <string.h>

#include <algorithm>

#include "platform/canvas.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/emulated/pc.h"
#include "platform/sauce_record.h"
#include "shell/shell.h"
#include "tests/support/generated_art.h"
#include "tests/support/system_test.h"
#include "viewer/picture_formats.h"
#include "viewer/viewer.h"

namespace {

// rows numbered rows, width columns in the record (0: none), with the record's
// display flags.
std::string Picture(int rows, uint16_t width = 0, uint8_t flags = 0) {
    std::string file = NumberedRows(rows);
    if (width == 0) return file;
    return file + TypedSauceRecord("Wide", SauceCharacterData, 1 /* ANSi */, width, flags);
}

// The display origin of each frame, as the CRT controller was written for it.
struct Origin {
    uint32_t StartCell;
    uint8_t RowScan;
};

class View : public SystemTest {
  protected:
    std::vector<Origin> Run(const std::string& file) {
        SimAddFile("C:\\PIC.ANS", file);
        SimCall([] { ViewPicture("PIC.ANS"); });
        std::vector<Origin> frames;
        uint32_t start = 0;
        int high = 0, low = 0, top = 0;
        for (const SimCrtcWrite& w : SimCrtcWrites()) {
            if (w.Index == 0x0C) high = w.Value;
            if (w.Index == 0x0D) low = w.Value;
            if (w.Index == CrtcStartAddressBits16To23) top = w.Value;
            start = static_cast<uint32_t>(top << 16 | high << 8 | low);
            if (w.Index == 0x08) frames.push_back(Origin{start, w.Value});
        }
        return frames;
    }
};

TEST_F(View, GlidesNoFurtherThanRow204OnAStandardVga) {
    SimReset(false);
    InitInterpreter();
    ClearVideoMemory();
    SimKeys(1, SimEnd);
    for (int f = 5; f < 60; f += 2) SimKeys(static_cast<uint32_t>(f), SimPgDn);
    SimKeys(120, {SimEsc});
    std::vector<Origin> frames = Run(Picture(255));
    EXPECT_EQ(Interpreter.MaxRow, 255);
    ASSERT_GT(frames.size(), 100u);
    EXPECT_EQ(frames[1].StartCell, (204u - 25) * 80);  // End: row 204 is the display's last
    for (const Origin& o : frames) {
        EXPECT_LE(o.StartCell, (204u - 25) * 80);
        if (o.StartCell == (204u - 25) * 80) {
            EXPECT_EQ(o.RowScan, 0);
        }
    }
}

TEST_F(View, StartsTheDisplayPast16BitsOnATallFullCanvas) {
    SimUseFullCanvas();
    SimKeys(1, SimEnd);
    SimKeys(4, {SimEsc});
    std::vector<Origin> frames = Run(Picture(1000));
    EXPECT_EQ(Interpreter.MaxRow, 1000);
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(frames[1].StartCell, (1000u - 25) * 80);  // 78,000 cells: bits 16-23 are 1
    EXPECT_EQ(frames.back().StartCell, 0u);             // and back to the top at the end
}

// The full canvas holds 10,000 rows at most, however the picture reaches past
// them: a cursor move far down, lines past the limit, a line that wraps across it.
TEST_F(View, HoldsTenThousandRowsAtMost) {
    std::string wrapping;
    for (int r = 1; r < 9999; r++) wrapping += "\r\n";
    wrapping += Repeat('W', 80 * 200);
    const struct {
        const char* What;
        std::string File;
    } cases[] = {
        {"a move to row 65535", "A\x1b[65535;1HZ"},
        {"10,300 lines", Picture(10300)},
        {"a line wrapping past row 10,000", wrapping},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        SimUseFullCanvas();
        SimKeys(1, {SimEsc});
        Run(c.File);
        EXPECT_EQ(ShownRows(), FullCanvasMostRows);
        EXPECT_EQ(ScrollLimit(), (10000u - 25) * 16);
    }
    EXPECT_EQ(SimCanvasRowText(10000, 1, 3), "WWW");
}

TEST_F(View, GlidesAcrossAWidePictureByPixelColumns) {
    SimUseFullCanvas();
    std::vector<int32_t> positions;
    SimOnFrame([&] { positions.push_back(Viewer.SidewaysPosition); });
    for (int f = 1; f < 80; f++) SimKeys(static_cast<uint32_t>(f), {0, 77});  // Right, held
    SimKeys(300, {SimEsc});
    std::vector<Origin> frames = Run(Picture(30, 132));
    EXPECT_EQ(Canvas.Columns, 132);
    // It reaches the right edge, 52 columns of 9 pixels in, and bounces there.
    ASSERT_GT(positions.size(), 250u);
    EXPECT_GT(positions[10], positions[5]);
    size_t edge = 0;
    for (size_t f = 0; f < positions.size(); f++) {
        EXPECT_LE(positions[f], (132 - 80) * 9);
        if (positions[f] == (132 - 80) * 9 && edge == 0) edge = f;
    }
    ASSERT_GT(edge, 0u);
    EXPECT_EQ(frames[edge].StartCell, 52u);  // whole cells through the start address
}

TEST_F(View, PansTheRestOfACellInTheRetrace) {
    SimUseFullCanvas();
    SimAddFile("C:\\PIC.ANS", Picture(30, 132));
    SimKeys(1, {0, 77});
    SimKeys(3, {SimEsc});
    SimCall([] { ViewPicture("PIC.ANS"); });
    // Right adds 3 pixel columns a frame: 3, 6 (friction on the third frame).
    std::vector<std::pair<bool, uint8_t>> panning;
    bool index = true;
    for (const SimPortWrite& w : SimPortWrites()) {
        if (w.Port != 0x3C0) continue;
        if (!index) panning.push_back({w.InRetrace, w.Value});
        index = !index;
    }
    ASSERT_GE(panning.size(), 3u);
    EXPECT_EQ(panning[0], std::make_pair(true, uint8_t(0)));
    EXPECT_EQ(panning[1], std::make_pair(true, uint8_t(3)));
    EXPECT_EQ(panning[2], std::make_pair(true, uint8_t(6)));
}

TEST_F(View, GlidesSidewaysThroughAWidePictureThatIsNotTall) {
    SimUseFullCanvas();
    std::vector<int32_t> positions;
    SimOnFrame([&] { positions.push_back(Viewer.SidewaysPosition); });
    SimKeys(1, {0, 77});
    SimKeys(20, {SimEsc});
    Run(Picture(10, 200));
    ASSERT_GT(positions.size(), 10u);
    EXPECT_GT(positions[10], 0);
}

// A display that draws pixels gives the canvas its room in pixels; the view is
// counted in the cells it will draw once the record has set their width and
// aspect, so that the sideways glide ends at the picture's last pixel column.
struct PixelViewCase {
    const char* What;
    uint16_t Width, Height, MostRows;
    uint8_t ForcedDots;
    uint8_t Flags;  // the record's: 02h 8-dot letter spacing, 04h 9-dot, 08h stretched
    uint16_t ViewColumns, ViewRows;
    uint8_t Dots;
};

// On a picture of 300 columns and 60 rows.
// clang-format off
const PixelViewCase PixelViewCases[] = {
    {"the usual 9-dot cells",           1152, 921, 25, 0, 0x00, 128, 25, 9},
    {"the record's 8-dot cells",        1152, 921, 25, 0, 0x02, 144, 25, 8},
    {"8 dots forced over the record's", 1152, 921, 25, 8, 0x04, 144, 25, 8},
    {"no bound on rows",                1280, 1024, 0, 0, 0x00, 142, 64, 9},
    {"stretched 9-dot rows",            1152, 486, 25, 0, 0x08, 128, 22, 9},  // 486 / 21.6
    {"stretched 8-dot rows, exactly",   1152, 480, 25, 0, 0x0A, 144, 25, 8},  // 480 / 19.2
    {"wider than the picture",          7680, 400, 25, 0, 0x00, 300, 25, 9},
};
// clang-format on

TEST_F(View, CountsAViewInPixelsInTheCellsTheRecordAsksFor) {
    for (const PixelViewCase& c : PixelViewCases) {
        SCOPED_TRACE(c.What);
        SetUp();  // a fresh machine for each
        SimUseFullCanvas();
        SetFullCanvasPixelView(c.Width, c.Height, c.MostRows, c.ForcedDots);
        CanvasShape shown = {};
        int32_t furthest = 0;
        SimOnFrame([&] {
            shown = Canvas;
            furthest = std::max(furthest, Viewer.SidewaysPosition);
        });
        for (int f = 1; f < 200; f++) SimKeys(static_cast<uint32_t>(f), {0, 77});  // Right, held
        SimKeys(400, {SimEsc});
        Run(Picture(60, 300, c.Flags));
        EXPECT_EQ(shown.ViewColumns, c.ViewColumns);
        EXPECT_EQ(shown.ViewRows, c.ViewRows);
        EXPECT_EQ(shown.DotsPerColumn, c.Dots);
        EXPECT_EQ(furthest, (300 - c.ViewColumns) * c.Dots);
    }
}

TEST_F(View, LetsAPictureStandStillThatFitsALargerView) {
    SimUseFullCanvas(100, 40);
    SimKeys(0, {SimEsc});  // typed ahead: discarded, as for any picture that fits
    SimKeys(10, {SimEsc});
    std::vector<Origin> frames = Run(Picture(40));
    EXPECT_EQ(frames.size(), 1u);  // only the final return to the top
    EXPECT_EQ(Canvas.ViewRows, 40);
}

// A view in pixels holds as many rows as the picture's font makes fit, and the
// glide moves by the font's scan lines: its row scans stay within a row, and End
// reaches the last row at its top.
TEST_F(View, GlidesByTheScanLinesOfThePicturesFont) {
    const struct {
        const char* Font;
        uint8_t Height;
        uint16_t ViewRows;
    } cases[] = {{"IBM VGA50", 8, 50}, {"IBM EGA", 14, 28}, {"IBM VGA", 16, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Font);
        SetUp();
        SimUseFullCanvas();
        SetFullCanvasPixelView(720, 400, 0, 0);
        std::string file = Picture(200, 80);
        file.replace(file.size() - 128 + 106, strlen(c.Font), c.Font);
        for (int f = 1; f < 40; f += 3) SimKeys(static_cast<uint32_t>(f), SimPgDn);
        SimKeys(60, SimEnd);
        SimKeys(70, {SimEsc});
        uint16_t viewRows = 0;
        SimOnFrame([&] { viewRows = Canvas.ViewRows; });
        std::vector<Origin> frames = Run(file);
        EXPECT_EQ(viewRows, c.ViewRows);
        ASSERT_GT(frames.size(), 60u);
        bool scanned = false;
        for (const Origin& o : frames) {
            EXPECT_LT(o.RowScan, c.Height);
            scanned = scanned || o.RowScan != 0;
        }
        EXPECT_TRUE(scanned) << "the glide moves by scan lines";
        EXPECT_EQ(frames[frames.size() - 2].StartCell, (200u - c.ViewRows) * 80);
        EXPECT_EQ(frames[frames.size() - 2].RowScan, 0);
    }
}

// What a picture left out at the full canvas's bounds is said in one line; what
// fits says nothing, nor does the VGA's canvas, which keeps DOS's silence.
TEST_F(View, SaysWhatThePictureLeftOutAtTheCanvasBounds) {
    const struct {
        const char* Name;
        bool Full;
        uint32_t Budget;  // of the full canvas
        std::string File;
        const char* Notice;
    } cases[] = {
        {"a picture that fits", true, 64UL << 20, Picture(30, 132), ""},
        {"4096 columns fit", true, 64UL << 20, Picture(3, 4096), ""},
        {"a width past 4096", true, 64UL << 20, Picture(3, 4097),
         "SAUCE width 4097 is wider than drift draws: shown 80 columns wide"},
        {"cut at the row limit", true, 257 * 80 * 10, Picture(300),
         "Cut at row 1: drift holds no more of a picture 80 columns wide"},
        {"cut at 10000 rows", true, 64UL << 20, Picture(10100),
         "Cut at row 10000: drift holds no more of a picture 80 columns wide"},
        {"ending at the row limit: nothing left out", true, 64UL << 20, Picture(9999), ""},
        {"the VGA's canvas says nothing", false, 0, Picture(300) + std::string(100, 'x'), ""},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.Full) SimUseFullCanvas(80, 25, c.Budget);
        SimAddFile("C:\\PIC.ANS", c.File);
        SimCall([] { LoadPicture("PIC.ANS"); });
        EXPECT_EQ(Text(Loader.PictureNotice), c.Notice) << c.Name;
        if (c.Full) {
            EXPECT_LE(ShownRows(), Canvas.RowLimit) << c.Name;
        }
    }
}

}  // namespace
