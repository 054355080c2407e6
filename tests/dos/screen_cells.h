// What DOSBox's window shows, read back as character cells: screenshots of the
// Xvfb screen, the glyphs and colours DOSBox draws (learnt from a chart that
// DRIFTTST.EXE /G shows), and the comparison of a screenshot with the cells the
// simulated PC holds.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct Screenshot {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;  // three bytes a pixel, rows from the top
    uint32_t Pixel(int x, int y) const;
};

// The whole screen of display, through ImageMagick's import.
bool TakeScreenshot(const std::string& display, const std::string& scratchPath, Screenshot& shot);

// DOSBox's text glyphs (8 x 16, bit 7 the leftmost pixel) and its 16 colours.
struct TextFont {
    uint8_t Glyphs[256][16];
    uint32_t Palette[16];
};

// The chart of DRIFTTST.EXE /G: characters 0-255 in rows 1-4 (64 a row, white on
// black), full blocks in the 16 colours in row 6.
bool ChartShown(const Screenshot& shot);
void LearnFont(const Screenshot& shot, TextFont& font);

// 26 rows of 80 cells (character, attribute) from the display start on, and the
// preset row scan: what the adapter shows from its first scan line on.
struct ExpectedScreen {
    std::string Label;
    std::vector<uint8_t> Cells;
    uint8_t RowScan = 0;
};

// "" when the screenshot shows exactly the expected cells (a blinking cell in
// either phase); else the cells that differ, decoded.
std::string CompareScreen(const Screenshot& shot, const TextFont& font, const ExpectedScreen& expected);
