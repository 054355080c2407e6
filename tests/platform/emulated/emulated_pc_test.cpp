// The emulated PC's own shortcuts, held against the slow ways they replace: copies
// and fills of video memory against StoreVideoByte byte by byte, and the full
// canvas made blank again as far as the last picture reached; and the picture's look
// it keeps for the displays.

#include <string.h>

#include <algorithm>
#include <vector>

#include "ansi/interpreter.h"
#include "platform/display.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/emulated/pc.h"
#include "platform/picture_look.h"
#include "tests/support/system_test.h"

namespace {

using EmulatedVideo = SystemTest;

struct VideoCase {
    uint16_t Offset;
    uint16_t Count;
};

// Within the window, across its end at 32 KB, past it, across the wrap at 64 KB,
// odd offsets, and fills long enough to wrap round all of video memory.
const VideoCase VideoCases[] = {
    {0, 0},     {0, 1},     {0, 2000},  {1, 7},        {32760, 20}, {32767, 3},
    {40000, 9}, {65530, 4}, {65535, 5}, {65000, 2000}, {3, 65535},  {32768, 65535},
};

// Video memory as it stands, with every byte different from its neighbours, so
// that a store in the wrong place shows.
void Scribble() {
    for (uint32_t i = 0; i < sizeof Pc.VideoMemory; i++) Pc.VideoMemory[i] = static_cast<uint8_t>(i * 7 + 3);
}

std::vector<uint8_t> VideoMemory() {
    return std::vector<uint8_t>(Pc.VideoMemory, Pc.VideoMemory + sizeof Pc.VideoMemory);
}

TEST_F(EmulatedVideo, CopiesAndFillsStoreWhatStoreVideoByteWould) {
    std::vector<uint8_t> bytes(65535);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>(i * 13 + 1);
    for (bool full : {false, true}) {
        for (const VideoCase& c : VideoCases) {
            SCOPED_TRACE(testing::Message()
                         << (full ? "64 KB" : "32 KB") << ", offset " << c.Offset << ", count " << c.Count);
            SimReset(full);
            Scribble();
            for (uint16_t i = 0; i < c.Count; i++) {
                StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(c.Offset + i), bytes[i]);
            }
            std::vector<uint8_t> byByte = VideoMemory();
            Scribble();
            CopyToVideo(ColourTextSegment, c.Offset, bytes.data(), c.Count);
            EXPECT_EQ(VideoMemory(), byByte) << "CopyToVideo";

            Scribble();
            for (uint32_t i = 0; i < c.Count; i++) {
                uint16_t at = static_cast<uint16_t>(c.Offset + 2 * i);
                StoreVideoByte(ColourTextSegment, at, 0x4F);
                StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(at + 1), 0x1E);
            }
            byByte = VideoMemory();
            Scribble();
            FillVideoWords(ColourTextSegment, c.Offset, 0x1E4F, c.Count);
            EXPECT_EQ(VideoMemory(), byByte) << "FillVideoWords";
        }
    }
}

TEST_F(EmulatedVideo, OtherSegmentsAreLeftAlone) {
    Scribble();
    std::vector<uint8_t> before = VideoMemory();
    const uint8_t bytes[4] = {1, 2, 3, 4};
    CopyToVideo(0xB000, 0, bytes, 4);
    FillVideoWords(0xA000, 0, 0x0101, 100);
    EXPECT_EQ(VideoMemory(), before);
}

using FullCanvasReach = SystemTest;

// Every byte of the cells and colours a picture of the canvas's shape can hold.
bool CanvasBlank() {
    for (uint32_t i = 0; i < Canvas.ShownBytes; i++) {
        if (CanvasCells[i] != 0 || CanvasColourCells[i] != 0) return false;
    }
    return true;
}

TEST_F(FullCanvasReach, EachPictureStartsBlankWhateverTheLastOneReached) {
    // Small pictures are cleared in place, large ones hand their pages back.
    for (uint32_t budget : {256u * 1024, 64u << 20}) {
        SCOPED_TRACE(budget);
        SimReset();
        SimUseFullCanvas(80, 25, budget);
        for (int picture = 0; picture < 3; picture++) {
            OpenCanvas(80);
            EXPECT_TRUE(CanvasBlank()) << "picture " << picture;
            EXPECT_EQ(CanvasReach, 0u);
            EXPECT_EQ(CanvasColourReach, 0u);
            // Cells and colours at the top, then far below the row limit, where
            // the last piece of a picture may still draw, as far as the canvas
            // holds rows.
            uint32_t low = std::min<uint32_t>(Canvas.RowLimit + 200u, Canvas.ShownBytes / 160);
            CursorTo(1, 1);
            Feed("\x1b[1;10;20;30tA\x1b[0mB");
            for (uint32_t row = 1; row < low; row++) Feed("\r\n");
            Feed("\x1b[0;200;100;50tlow\x1b[20Cx");
            EXPECT_EQ(CanvasReach, 2u * (80 * (low - 1) + 24));
            EXPECT_EQ(CanvasColourReach, CanvasReach);
            CloseCanvas();
        }
        SimReset();
        SimUseFullCanvas(80, 25, budget);
        OpenCanvas(80);
        EXPECT_TRUE(CanvasBlank()) << "after a reset";
    }
}

}  // namespace

namespace {

using PictureLook = SystemTest;

// The look keeps what a picture gives within its bounds, and a reset gives the
// VGA's look back whatever came before.
TEST_F(PictureLook, KeepsTheFontAndPaletteWithinBoundsUntilReset) {
    BeginPictureFont(256, 0);
    BeginPictureFont(256, 33);
    EXPECT_FALSE(Pc.Look.OwnFont) << "a height outside 1 to 32 leaves the font alone";

    BeginPictureFont(512, 3);
    std::vector<uint8_t> bits(3 * 4);
    for (size_t i = 0; i < bits.size(); i++) bits[i] = static_cast<uint8_t>(0x10 + i);
    LoadPictureGlyphs(510, 4, bits.data());  // two past the end
    EXPECT_TRUE(Pc.Look.OwnFont);
    EXPECT_EQ(Pc.Look.GlyphCount, 512);
    EXPECT_EQ(Pc.Look.GlyphHeight, 3);
    const uint8_t* glyph511 = Pc.Look.Glyphs + 511 * LargestGlyphHeight;
    EXPECT_EQ(std::vector<uint8_t>(glyph511, glyph511 + 4), (std::vector<uint8_t>{0x13, 0x14, 0x15, 0}));
    EXPECT_EQ(Pc.Look.Glyphs[509 * LargestGlyphHeight], 0);

    uint8_t palette[3 * PaletteColours];
    for (int i = 0; i < 3 * PaletteColours; i++) palette[i] = static_cast<uint8_t>(0xC0 + i);
    SetPicturePalette(palette);
    EXPECT_TRUE(Pc.Look.OwnPalette);
    EXPECT_EQ(Pc.Look.Palette[5], 5) << "6-bit values";

    UsePictureFont(BuiltInFont::Topaz1Plus);
    EXPECT_FALSE(Pc.Look.OwnFont);
    EXPECT_EQ(Pc.Look.Font, BuiltInFont::Topaz1Plus);
    EXPECT_EQ(Pc.Look.GlyphCount, 256);

    ResetPictureLook();
    EXPECT_EQ(Pc.Look.Font, BuiltInFont::Vga);
    EXPECT_FALSE(Pc.Look.OwnFont);
    EXPECT_FALSE(Pc.Look.OwnPalette);
}

}  // namespace
