// The drawing of a view of a canvas, shared by the window and drift-render: a view
// moved by a row scan and pixel columns is the whole canvas's picture moved; cells
// past a row's end, past the held bytes or hidden by the blink show only paper or
// black; offsets wrap where the canvas says; palette indices give the same colours,
// a byte a pixel or packed four bits a pixel.

#include <gtest/gtest.h>

#include <vector>

#include "platform/canvas.h"
#include "platform/vga_text/text_screen.h"

namespace {

// A font whose glyphs tell cells apart: character c's line y has the dots of
// c + y, so that no two lines of neighbouring glyphs look alike.
VgaFont TestFont(int width) {
    VgaFont font = {};
    font.CellWidth = width;
    font.Height = VgaGlyphHeight;
    font.Glyphs = 256;
    for (int c = 0; c < 256; c++) {
        for (int y = 0; y < VgaGlyphHeight; y++) {
            int dots = (c * 37 + y * 11) & 0x1FF;
            font.Lines[c][y] = static_cast<uint16_t>(width == 9 ? dots : dots & 0xFF);
        }
    }
    return font;
}

// A canvas of rows x columns cells, every cell a different character and colour,
// some with 24-bit colours beside them.
struct TestCanvas {
    uint32_t Rows, Columns;
    std::vector<uint8_t> Cells;
    std::vector<uint32_t> Colours;
    TestCanvas(uint32_t rows, uint32_t columns) : Rows(rows), Columns(columns) {
        Cells.resize(rows * columns * 2);
        Colours.resize(rows * columns * 2);
        for (uint32_t i = 0; i < rows * columns; i++) {
            Cells[2 * i] = static_cast<uint8_t>(i * 7 + 1);
            Cells[2 * i + 1] = static_cast<uint8_t>(i * 13);
            if (i % 3 == 0) Colours[2 * i] = CanvasColourSet | (i * 0x010203);
            if (i % 5 == 0) Colours[2 * i + 1] = CanvasColourSet | (0xFFFFFF - i);
        }
    }
    CanvasView View() const {
        CanvasView view = {};
        view.Cells = Cells.data();
        view.Colours = Colours.data();
        view.RowCells = Columns;
        view.RowWidth = Columns;
        view.OffsetMask = 0xFFFFFFFF;
        view.HeldBytes = static_cast<uint32_t>(Cells.size());
        view.Rows = Rows;
        view.Columns = Columns;
        view.BlinkVisible = true;
        return view;
    }
};

std::vector<uint32_t> Draw(const CanvasView& view, const VgaFont& font) {
    std::vector<uint32_t> pixels(ViewWidth(view, font) * ViewHeight(view, font));
    DrawCanvas(view, font, pixels.data(), ViewWidth(view, font));
    return pixels;
}

TEST(CanvasView, AViewMovedByScanLinesAndPixelColumnsIsTheCanvasMoved) {
    for (int width : {8, 9}) {
        VgaFont font = TestFont(width);
        TestCanvas canvas(6, 7);
        CanvasView whole = canvas.View();
        std::vector<uint32_t> all = Draw(whole, font);
        const uint32_t wholeWidth = ViewWidth(whole, font);
        struct Move {
            uint32_t Row, Column;
            uint8_t RowScan, DotColumn;
        } moves[] = {{0, 0, 0, 0}, {0, 0, 5, 3}, {1, 2, 15, 7}, {0, 1, 16, 8}, {1, 0, 31, 17}};
        for (const Move& m : moves) {
            SCOPED_TRACE(std::to_string(width) + " dots, scan " + std::to_string(m.RowScan) + ", dot " +
                         std::to_string(m.DotColumn));
            CanvasView view = whole;
            view.FirstRow = m.Row;
            view.FirstColumn = m.Column;
            view.RowScan = m.RowScan;
            view.DotColumn = m.DotColumn;
            view.Rows = 3;
            view.Columns = 4;
            std::vector<uint32_t> moved = Draw(view, font);
            uint32_t top = m.Row * 16 + m.RowScan, left = m.Column * width + m.DotColumn;
            for (uint32_t y = 0; y < ViewHeight(view, font); y++) {
                for (uint32_t x = 0; x < ViewWidth(view, font); x++) {
                    ASSERT_EQ(moved[y * ViewWidth(view, font) + x], all[(top + y) * wholeWidth + left + x])
                        << "pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(CanvasView, CellsBeyondTheCanvasShowBlackAndTheVgasOffsetsWrap) {
    VgaFont font = TestFont(8);
    TestCanvas canvas(2, 3);
    CanvasView view = canvas.View();
    std::vector<uint32_t> all = Draw(view, font);

    // A view one column wider than a row, then with the second row not held.
    CanvasView wider = view;
    wider.Columns = 4;
    wider.HeldBytes = 3 * 2;
    std::vector<uint32_t> cut = Draw(wider, font);
    for (uint32_t y = 0; y < 32; y++) {
        for (uint32_t x = 0; x < 32; x++) {
            uint32_t expected = x >= 24 || y >= 16 ? 0 : all[y * 24 + x];
            ASSERT_EQ(cut[y * 32 + x], expected) << "pixel " << x << "," << y;
        }
    }

    // Rows that run on into the next and offsets taken modulo 64 KB, as on a VGA:
    // the cell before the end of the offsets, then the first ones again.
    std::vector<uint8_t> memory(65536);
    for (size_t i = 0; i < memory.size(); i += 2) {
        memory[i] = static_cast<uint8_t>(i / 2);
        memory[i + 1] = 0x1E;
    }
    CanvasView vga = {};
    vga.Cells = memory.data();
    vga.RowCells = 80;
    vga.RowWidth = NoRowEnd;
    vga.OffsetMask = 0xFFFF;
    vga.HeldBytes = 65536;
    vga.FirstColumn = 32767;
    vga.Rows = 1;
    vga.Columns = 3;
    vga.BlinkVisible = true;
    std::vector<uint32_t> wrapped = Draw(vga, font);
    vga.FirstColumn = 0;
    vga.Columns = 2;
    std::vector<uint32_t> start = Draw(vga, font);
    for (uint32_t y = 0; y < 16; y++) {
        for (uint32_t x = 0; x < 16; x++) ASSERT_EQ(wrapped[y * 24 + 8 + x], start[y * 16 + x]);
    }
}

TEST(CanvasView, BlinkPhaseIceColoursAndColourPairsDecideTheColours) {
    VgaFont font = TestFont(8);
    // A blinking light red cell on light grey (attribute FCh), and a light grey
    // one on black that has both colours in 24 bits beside it.
    uint8_t cells[4] = {0xDB, 0xFC, 0xDB, 0x07};
    uint32_t colours[4] = {0, 0, CanvasColourSet | 0x123456, CanvasColourSet | 0x654321};
    CanvasView view = {};
    view.Cells = cells;
    view.RowCells = 2;
    view.RowWidth = 2;
    view.OffsetMask = 0xFFFFFFFF;
    view.HeldBytes = 4;
    view.Rows = 1;
    view.Columns = 2;
    struct Case {
        bool NonBlink, BlinkVisible, Colours;
        uint32_t Ink, Paper, SecondInk, SecondPaper;
    } cases[] = {
        {false, true, false, 0xFF5555, 0xAAAAAA, 0xAAAAAA, 0x000000},
        {false, false, false, 0xAAAAAA, 0xAAAAAA, 0xAAAAAA, 0x000000},
        {true, false, false, 0xFF5555, 0xFFFFFF, 0xAAAAAA, 0x000000},
        {true, true, true, 0xFF5555, 0xFFFFFF, 0x123456, 0x654321},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.NonBlink) + std::to_string(c.BlinkVisible) + std::to_string(c.Colours));
        view.NonBlink = c.NonBlink;
        view.BlinkVisible = c.BlinkVisible;
        view.Colours = c.Colours ? colours : nullptr;
        std::vector<uint32_t> pixels = Draw(view, font);
        for (uint32_t y = 0; y < 16; y++) {
            uint16_t dots = font.Lines[0xDB][y];
            for (uint32_t x = 0; x < 8; x++) {
                bool ink = (dots >> (7 - x)) & 1;
                ASSERT_EQ(pixels[y * 16 + x], ink ? c.Ink : c.Paper) << x << "," << y;
                ASSERT_EQ(pixels[y * 16 + 8 + x], ink ? c.SecondInk : c.SecondPaper) << x << "," << y;
            }
        }
    }
}

TEST(CanvasView, IndicesNameTheSameColoursAsThePixels) {
    for (int width : {8, 9}) {
        VgaFont font = TestFont(width);
        TestCanvas canvas(4, 9);
        CanvasView view = canvas.View();
        view.NonBlink = width == 9;
        CanvasPalette palette;
        ASSERT_TRUE(FindCanvasPalette(view, font, palette));
        std::vector<uint32_t> pixels = Draw(view, font);
        std::vector<uint8_t> indices(pixels.size());
        DrawCanvasIndexed(view, font, palette, indices.data(), ViewWidth(view, font));
        for (size_t i = 0; i < pixels.size(); i++) {
            ASSERT_LT(indices[i], palette.Count);
            ASSERT_EQ(palette.Colours[indices[i]], pixels[i]) << "pixel " << i;
        }
    }
    // More colours than a palette holds.
    TestCanvas many(20, 20);
    for (size_t i = 0; i < many.Colours.size(); i++) many.Colours[i] = CanvasColourSet | static_cast<uint32_t>(i * 101);
    CanvasPalette palette;
    EXPECT_FALSE(FindCanvasPalette(many.View(), TestFont(8), palette));
}

// Four bits a pixel are the indices packed two a byte, the left one high and an
// odd line's last low nibble 0, for 8- and 9-dot cells, whole cells or one cut at
// the left, cells shown or hidden by the blink; the byte after each line is left.
TEST(CanvasView, NibblesAreTheIndicesTwoAByte) {
    for (int width : {8, 9}) {
        VgaFont font = TestFont(width);
        TestCanvas canvas(5, 7);
        struct Case {
            uint32_t Columns;
            uint8_t RowScan, DotColumn;
            bool NonBlink, BlinkVisible;
        } cases[] = {{7, 0, 0, true, true}, {5, 3, 0, false, false}, {4, 9, 0, false, true}, {3, 0, 5, true, true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << width << " dots, " << c.Columns << " columns, dot " << +c.DotColumn);
            CanvasView view = canvas.View();
            view.Colours = nullptr;  // 16 colours at most
            view.Columns = c.Columns;
            view.Rows = 3;
            view.RowScan = c.RowScan;
            view.DotColumn = c.DotColumn;
            view.NonBlink = c.NonBlink;
            view.BlinkVisible = c.BlinkVisible;
            CanvasPalette palette;
            ASSERT_TRUE(FindCanvasPalette(view, font, palette));
            ASSERT_LE(palette.Count, 16);
            const uint32_t pixelsWide = ViewWidth(view, font), lines = ViewHeight(view, font);
            std::vector<uint8_t> indices(pixelsWide * lines);
            DrawCanvasIndexed(view, font, palette, indices.data(), pixelsWide);
            const long pitch = (pixelsWide + 1) / 2 + 1;
            std::vector<uint8_t> packed(pitch * lines, 0xA5);
            DrawCanvasNibbles(view, font, palette, packed.data(), pitch);
            for (uint32_t y = 0; y < lines; y++) {
                for (uint32_t x = 0; x < pixelsWide; x += 2) {
                    uint8_t left = indices[y * pixelsWide + x];
                    uint8_t right = x + 1 < pixelsWide ? indices[y * pixelsWide + x + 1] : 0;
                    ASSERT_EQ(packed[y * pitch + x / 2], left << 4 | right) << "pixel " << x << "," << y;
                }
                ASSERT_EQ(packed[y * pitch + pitch - 1], 0xA5) << "past line " << y;
            }
        }
    }
}

// Fonts of any height, 8 to 19 lines here, each of 512 glyphs with its own
// palette: every pixel is the dot of its glyph's line, the row of the cell found by
// the font's height; attribute bit 3 chooses glyphs 256-511 and leaves the ink one
// of 8 colours.
TEST(CanvasView, DrawsFontsOfAnyHeightWith512GlyphsInThePicturesColours) {
    std::vector<uint8_t> bits(512 * 32);
    for (size_t i = 0; i < bits.size(); i++) bits[i] = static_cast<uint8_t>(i * 29 + i / 32 * 7 + 5);
    uint32_t palette[16];
    for (int i = 0; i < 16; i++) palette[i] = 0x100000u * (i + 1) + 0x0101u * i;
    TestCanvas canvas(3, 4);
    for (size_t i = 0; i < canvas.Colours.size(); i++) canvas.Colours[i] = 0;
    for (int height : {8, 14, 16, 19}) {
        for (int glyphs : {256, 512}) {
            SCOPED_TRACE(testing::Message() << height << " lines, " << glyphs << " glyphs");
            VgaFont font;
            GlyphsAsVgaFont(bits.data(), glyphs, height, 32, false, 8, font);
            CanvasView view = canvas.View();
            view.Palette = palette;
            view.NonBlink = true;
            std::vector<uint32_t> pixels = Draw(view, font);
            ASSERT_EQ(pixels.size(), 4u * 8 * 3 * height);
            for (uint32_t y = 0; y < 3u * height; y++) {
                for (uint32_t x = 0; x < 32; x++) {
                    uint32_t cell = (y / height) * 4 + x / 8;
                    uint8_t character = canvas.Cells[2 * cell], attribute = canvas.Cells[2 * cell + 1];
                    bool second = glyphs == 512 && (attribute & 0x08);
                    uint8_t line = bits[(character + (second ? 256 : 0)) * 32 + y % height];
                    uint32_t ink = palette[attribute & (glyphs == 512 ? 0x07 : 0x0F)], paper = palette[attribute >> 4];
                    ASSERT_EQ(pixels[y * 32 + x], (line >> (7 - x % 8)) & 1 ? ink : paper) << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
