// A text canvas drawn as a VGA shows it: each cell a glyph of the font, as many scan
// lines high as the font's glyphs and 8 or 9 pixel columns wide, in the 16 colours
// of the palette (the VGA's unless a picture brings its own) or in the cell's own
// 24-bit colours. With a font of 512 glyphs attribute bit 3 chooses the second 256,
// as a VGA's character map select does, and the foreground is one of 8 colours. One routine draws every view of a canvas: the window's screen
// of video memory (from the display start on, wrapping at 64 KB) and drift-render's
// whole pictures on the full canvas.
#pragma once

#include <stdint.h>

#include "platform/common/vga_canvas.h"
#include "platform/vga_text/vga_font.h"
#include "platform/vga_text/vga_palette.h"

// The screen of video memory the window shows: the VGA's 80x25.
const int TextColumns = VgaTextColumns;
const int TextRows = VgaTextRows;
// A VGA's frames a second in text mode, and the frames a blinking character shows
// and then hides for.
const int VgaFramesPerSecond = 70;
const int BlinkPhaseFrames = 16;

// A rectangle of cells of a canvas, and how they are shown. Cell (row, column) of
// the canvas, both from 0, is at byte offset (row x RowCells + column) x 2, taken
// modulo OffsetMask + 1.
struct CanvasView {
    const uint8_t* Cells;     // character, attribute, cell after cell
    const uint32_t* Colours;  // null, or at every cell's offset its 24-bit foreground and after it its
                              // background: 0 for none (the attribute's colour), else CanvasColourSet | 0xRRGGBB
    const uint32_t* Palette;  // the 16 colours (0xRRGGBB) of the attribute's colour numbers; null: the VGA's
    uint32_t RowCells;        // cells from the start of one row to the start of the next
    uint32_t RowWidth;        // columns of a row that hold cells; past them a row shows black. On a VGA,
                              // whose rows run on into the next, NoRowEnd
    uint32_t OffsetMask;      // FFFFh for the VGA's 64 KB; FFFFFFFFh where offsets never wrap
    uint32_t HeldBytes;       // cells at this offset and beyond are not held and show black
    uint32_t FirstRow;        // the canvas's cell at the view's top left corner
    uint32_t FirstColumn;
    uint8_t RowScan;    // scan lines of the top row above the view (a VGA's preset row scan)
    uint8_t DotColumn;  // pixel columns of the left column left of the view (its horizontal panning)
    uint32_t Rows;      // the view's size in cells: Rows x the font's lines, Columns x its cell width
    uint32_t Columns;   //   pixel columns; the cells a row scan or panning pulls in are drawn in part
    bool NonBlink;      // iCE colours: bit 7 of the attribute brightens the background, nothing blinks
    bool BlinkVisible;  // else the blink's phase: blinking characters shown, or only their background
};

const uint32_t NoRowEnd = 0xFFFFFFFF;

// Width and height of a view in pixels.
inline uint32_t ViewWidth(const CanvasView& view, const VgaFont& font) { return view.Columns * font.CellWidth; }
inline uint32_t ViewHeight(const CanvasView& view, const VgaFont& font) { return view.Rows * font.Height; }

// Draws the view, each pixel 0xRRGGBB, into pixels: ViewHeight lines of
// ViewWidth pixels, pitch pixels from the start of one line to the next.
void DrawCanvas(const CanvasView& view, const VgaFont& font, uint32_t* pixels, long pitch);

// The colours a view's cells use, numbered for an image with a palette in the
// order the rows meet them: a picture of text in two colours needs one bit a pixel.
struct CanvasPalette {
    static const int Most = 256;
    uint32_t Colours[Most];  // 0xRRGGBB
    int Count;
    int16_t VgaIndex[16];  // the index of each colour number, -1 where no cell uses it
    // Colour to index, open addressing: 0 for an empty slot, else the colour's index + 1.
    uint16_t Slots[2 * Most];
    int IndexOf(uint32_t colour) const;
};

// Finds the colours of the view's cells (ink and paper, whether or not the glyph
// uses both). False when there are more than CanvasPalette::Most.
bool FindCanvasPalette(const CanvasView& view, const VgaFont& font, CanvasPalette& palette);

// Draws the view as DrawCanvas does, each pixel the index of its colour in a
// palette that FindCanvasPalette filled for the same view.
void DrawCanvasIndexed(const CanvasView& view, const VgaFont& font, const CanvasPalette& palette, uint8_t* pixels,
                       long pitch);

// Draws the view as DrawCanvasIndexed does, four bits a pixel, two pixels a byte
// with the left one in the high bits, as a PNG with a palette of at most 16
// colours holds its lines: each line (ViewWidth + 1) / 2 bytes, the last one's low
// bits 0 when the width is odd, pitch bytes from one line to the next. The
// palette holds at most 16 colours.
void DrawCanvasNibbles(const CanvasView& view, const VgaFont& font, const CanvasPalette& palette, uint8_t* lines,
                       long pitch);

// ---- the 80-column screen of video memory ----

struct TextScreenView {
    const uint8_t* VideoMemory;  // 64 KB: character, attribute, cell after cell
    uint32_t BackedBytes;        // the part the adapter provides; beyond it cells show black
    uint32_t StartCell;          // display start, in cells from the start of video memory
    uint8_t RowScan;             // preset row scan: scan lines the first row is moved up
    bool BlinkVisible;           // the phase of the blink: blinking characters shown
};

// Draws scanLines scan lines of 80 cells from the display start on, each pixel
// 0xRRGGBB, into pixels (80 x the font's cell width wide, pitch pixels from one
// line to the next). Cells follow each other in memory from the start cell, row
// after row of 80, wrapping at 64 KB; bit 7 of the attribute blinks.
void DrawTextScreen(const TextScreenView& view, const VgaFont& font, int scanLines, uint32_t* pixels, int pitch);
