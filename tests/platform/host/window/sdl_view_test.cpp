// The SDL window's view and sizes without a display: which cells a frame copies
// from the full canvas and from video memory, and where the view goes in a window
// of any size.

#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/display.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/emulated/pc.h"
#include "platform/host/window/sdl_view.h"
#include "platform/sim/sim.h"
#include "platform/vga_text/vga_font.h"
#include "platform/vga_text/vga_palette.h"

namespace {

// The copied cell at row r, column c of the view.
uint8_t CopiedChar(const WindowView& view, uint32_t r, uint32_t c) {
    return view.Cells[(r * view.CopyColumns + c) * 2];
}

// A full canvas of columns, every cell holding its column's number + 1 (so that 0
// means black), 24-bit colours in row 0.
void OpenNumberedCanvas(uint16_t columns) {
    SimReset(false);
    SimUseFullCanvas(80, 25);
    OpenCanvas(columns);
    for (uint32_t row = 0; row < 30; row++) {
        for (uint32_t column = 0; column < columns; column++) {
            StoreCanvasCell((row * columns + column) * 2, static_cast<uint8_t>(column + 1), 0x07);
        }
    }
    FillCanvasColours(0, columns, CanvasColourSet | 0x123456, CanvasColourSet | 0x654321);
}

TEST(WindowView, CopiesTheFullCanvasFromTheDisplayStartAndBlackPastItsRightEnd) {
    OpenNumberedCanvas(100);
    WindowView view;
    TakeWindowView(view, 30, 3, 5, true, 0);
    EXPECT_TRUE(view.FullCanvas);
    EXPECT_EQ(view.Columns, 80u);
    EXPECT_EQ(view.Rows, 25u);
    EXPECT_EQ(view.Dots, 9);
    EXPECT_EQ(view.RowScan, 3);
    EXPECT_EQ(view.Panning, 5);  // a picture wider than its view is panned
    EXPECT_EQ(CopiedChar(view, 0, 0), 31);
    EXPECT_EQ(CopiedChar(view, 26, 69), 100);  // the last column, in the row a row scan pulls in
    EXPECT_EQ(CopiedChar(view, 0, 70), 0);     // past it: black
    EXPECT_EQ(view.Colours[0], CanvasColourSet | 0x123456);
    EXPECT_EQ(view.Colours[1], CanvasColourSet | 0x654321);
    CloseCanvas();
}

TEST(WindowView, AWidePictureIsSeenFromItsFirstPixelColumnBeforeTheViewerMovesIt) {
    // Mode 3 keeps 8 in the panning register (no shift in 9-dot cells); a frame
    // drawn while the picture loads takes the register as it stands.
    OpenNumberedCanvas(200);
    WindowView view;
    TakeWindowView(view, 0, 0, HorizontalPanning(), true, 0);
    EXPECT_EQ(view.Panning, 0);
    EXPECT_EQ(CopiedChar(view, 0, 0), 1);
    CloseCanvas();
}

TEST(WindowView, LeavesThePanningAloneOnAPictureThatFitsItsView) {
    // The VGA's 9-dot mode keeps 8 in the panning register: no shift at all.
    OpenNumberedCanvas(80);
    WindowView view;
    TakeWindowView(view, 0, 0, 8, true, 0);
    EXPECT_EQ(view.Panning, 0);
    EXPECT_EQ(CopiedChar(view, 0, 0), 1);
    CloseCanvas();
}

TEST(WindowView, ShowsVideoMemoryBlackPastTheVgasThirtyTwoKilobytes) {
    SimReset(false);
    for (uint32_t cell = 0; cell < 16384; cell++)
        StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(cell * 2), 'x');
    WindowView view;
    uint32_t start = 16384 - 80 * 3;  // three rows before the end of what a standard VGA holds
    TakeWindowView(view, start, 0, 3, false, 8);
    EXPECT_FALSE(view.FullCanvas);
    EXPECT_EQ(view.Columns, 80u);
    EXPECT_EQ(view.Dots, 8);
    EXPECT_EQ(view.Panning, 0);
    EXPECT_EQ(CopiedChar(view, 2, 79), 'x');
    EXPECT_EQ(CopiedChar(view, 3, 0), 0);
    // Nothing blinks: the blink's phase is no reason to draw the frame again.
    EXPECT_TRUE(view.BlinkVisible);
}

TEST(WindowView, FollowsTheCellWidthAndTheColoursTheVgaIsSetTo) {
    SimReset(false);
    StoreVideoByte(ColourTextSegment, 1, 0x9F);  // bit 7: blinks, or brightens the background
    SetCellWidth(8);
    WindowView view, again;
    TakeWindowView(view, 0, 0, 0, false, 0);
    EXPECT_EQ(view.Dots, 8);
    EXPECT_FALSE(view.BlinkVisible);
    TakeWindowView(again, 0, 0, 0, true, 0);
    EXPECT_FALSE(LookSame(view, again));  // a blinking cell's phase shows
    SetBlinking(false);
    TakeWindowView(view, 0, 0, 0, false, 0);
    TakeWindowView(again, 0, 0, 0, true, 0);
    EXPECT_TRUE(view.NonBlink);
    EXPECT_TRUE(LookSame(view, again));  // with iCE colours nothing blinks
}

// The viewer's status line is drawn over the view's bottom row in the VGA's font
// and its colours, whatever the row scan, and a change of it draws the frame again.
TEST(WindowView, DrawsTheStatusLineOverTheBottomRow) {
    SimReset(false);
    for (uint32_t cell = 0; cell < 80 * 26; cell++) {
        StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(cell * 2), 0xDB);      // full blocks
        StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(cell * 2 + 1), 0x04);  // in red
    }
    WindowView plain, status;
    TakeWindowView(plain, 0, 5, 0, true, 0);
    ShowViewStatus(TextRef(reinterpret_cast<const uint8_t*>(" "), 1), 0x1F);
    TakeWindowView(status, 0, 5, 0, true, 0);
    ShowViewStatus(TextRef(nullptr, 0), 0);
    EXPECT_FALSE(LookSame(plain, status));
    PixelSize size = ViewPixels(status);
    std::vector<uint32_t> pixels(static_cast<size_t>(size.Width) * size.Height);
    VgaFont font;
    BuiltInVgaFont(BuiltInFont::Vga, 9, font);
    DrawWindowView(status, font, pixels.data(), size.Width);
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * size.Width + x]; };
    EXPECT_EQ(at(4, size.Height - 16), VgaPalette[1]);  // the blank's blue background, its whole row
    EXPECT_EQ(at(700, size.Height - 1), VgaPalette[1]);
    EXPECT_EQ(at(4, size.Height - 17), VgaPalette[4]);  // the picture's red above it
}

struct PlaceCase {
    const char* What;
    PixelSize Pixels;
    uint8_t Dots;
    bool Stretched;
    PixelSize Output;
    int Most;
    ShownRect Place;
};

// clang-format off
const PlaceCase PlaceCases[] = {
    {"twice, filling it",               {720, 400},   9, false, {1440, 800},  3, {0, 0, 1440, 800}},
    {"the largest factor that fits",    {720, 400},   9, false, {1400, 1000}, 2, {340, 300, 720, 400}},
    {"no larger than most",             {720, 400},   9, false, {2000, 2000}, 1, {640, 800, 720, 400}},
    {"stretched 9-dot lines",           {720, 400},   9, true,  {1280, 1024}, 1, {280, 242, 720, 540}},
    {"stretched 8-dot lines, twice",    {640, 400},   8, true,  {1280, 960},  2, {0, 0, 1280, 960}},
    {"too large: shrunk to fit",        {1278, 1024}, 9, false, {720, 400},   1, {110, 0, 499, 400}},
};
// clang-format on

TEST(WindowPlace, WholeFactorsCentredAndAShrinkOnlyWhereNothingElseFits) {
    for (const PlaceCase& c : PlaceCases) {
        ShownRect place = PlaceInOutput(c.Pixels, c.Dots, c.Stretched, c.Output, c.Most);
        EXPECT_EQ(place.X, c.Place.X) << c.What;
        EXPECT_EQ(place.Y, c.Place.Y) << c.What;
        EXPECT_EQ(place.Width, c.Place.Width) << c.What;
        EXPECT_EQ(place.Height, c.Place.Height) << c.What;
    }
}

TEST(WindowPlace, TheWindowsOwnSizeIsTheViewAtLeastTheScreenAtMostTheRoom) {
    const PixelSize screen = {720, 400}, room = {1728, 972};
    EXPECT_EQ(WindowSizeFor({720, 400}, 9, false, screen, 2, room), (PixelSize{1440, 800}));
    EXPECT_EQ(WindowSizeFor({1152, 400}, 9, false, screen, 1, room), (PixelSize{1152, 400}));
    EXPECT_EQ(WindowSizeFor({360, 400}, 9, false, screen, 1, room), (PixelSize{720, 400}));
    EXPECT_EQ(WindowSizeFor({720, 400}, 9, true, screen, 1, room), (PixelSize{720, 540}));
    EXPECT_EQ(WindowSizeFor({720, 400}, 9, true, screen, 2, room), (PixelSize{1440, 972}));
}

}  // namespace
