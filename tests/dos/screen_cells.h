// What DOSBox's window shows, read back as character cells: screenshots of the
// DOSBox window, the glyphs and colours DOSBox draws (learnt from a chart that
// DRIFTTST.EXE /G shows), and the comparison of a screenshot with the cells the
// simulated PC holds, in 8- or 9-pixel cells, blinking or with bright backgrounds.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct Screenshot {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;  // three bytes a pixel, rows from the top
    uint32_t Pixel(int x, int y) const;
    // The pixel columns of a cell of an 80-column text screen of this width.
    int CellDots() const { return Width / 80; }
};

// The window of display, through ImageMagick's import, whatever its size.
bool TakeScreenshot(const std::string& display, const std::string& window, const std::string& scratchPath,
                    Screenshot& shot);
// A picture file (a PNG, say) read through ImageMagick's convert, scratchPath its
// PPM on the way.
bool ReadImageFile(const std::string& path, const std::string& scratchPath, Screenshot& shot);
// Whether the screenshot is an 80 x 25 text screen of 16-line rows: 640 or 720 x 400.
bool ShowsTextScreen(const Screenshot& shot);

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

// How attribute bit 7 shows: as blink (a blinking cell in either phase, or only in
// one), or as a bright background, nothing blinking.
enum BitSeven { BlinkingEitherPhase, BlinkingOn, BlinkingOff, BrightBackground };

// "" when the screenshot shows exactly the expected cells, in the screenshot's cell
// width (a 9-pixel cell's last column repeats the eighth for the line-drawing
// characters C0h-DFh); else the cells that differ, decoded. Only the rows from
// firstRow to lastRow (1-based) are compared.
std::string CompareScreen(const Screenshot& shot, const TextFont& font, const ExpectedScreen& expected,
                          BitSeven bitSeven = BlinkingEitherPhase, int firstRow = 1, int lastRow = 26);

// The scan line of the canvas (rows of 80 cells, character and attribute) that the
// screenshot shows at its top, with bit 7 blinking in either phase; -1 when it
// shows none.
int CanvasLineShown(const Screenshot& shot, const TextFont& font, const std::vector<uint8_t>& canvas);

// The pixel column of a picture (rows of columns cells, character and attribute,
// its first row at the screen's top) that a screenshot of 9-pixel cells shows at
// its left edge, as DOSBox's plain VGA draws a panned text screen; -1 when none.
// At whole cells that is the VGA's drawing. Panned by 1 to 8 pixels, DOSBox
// departs from the VGA: it shifts each cell's eight glyph columns left by the
// panning, pulling in the next cell's first ones, draws all eight in the next
// cell's colours and leaves the ninth column in its place, drawn as the next
// cell's. (A VGA shifts the whole line of 9-pixel cells, colours and ninth
// columns with it.)
int NineDotColumnShown(const Screenshot& shot, const TextFont& font, const std::vector<uint8_t>& cells, int columns);
