// What the SDL window shows, and at what size: the cells of the emulated screen a
// frame shows (80x25 of video memory, or the view of the full canvas while a picture
// is on it) with the look the VGA gives them, and the whole-factor sizes of the
// window and of the picture in it. Nothing here calls SDL.
#pragma once

#include <stdint.h>

#include <vector>

#include "platform/emulated/pc.h"
#include "platform/vga_text/vga_font.h"

struct PixelSize {
    int Width, Height;
    bool operator==(const PixelSize& other) const { return Width == other.Width && Height == other.Height; }
    bool operator!=(const PixelSize& other) const { return !(*this == other); }
};

// The cells of one frame, copied at its start, and how they are shown. The copy
// holds a row and a column more than the view, and a second row more, which a row
// scan (of up to 31 lines) and the panning pull partly into view; cells past the
// picture's right end or last row, or past the video memory an adapter holds, are
// black.
struct WindowView {
    bool FullCanvas;         // the full canvas, else 80x25 of video memory
    uint32_t Columns, Rows;  // the view's size in cells
    uint8_t Dots;            // pixel columns of a cell: 8 or 9
    uint8_t RowScan;         // scan lines of the top row above the view
    uint8_t Panning;         // pixel columns of the left column left of the view
    bool NonBlink;           // iCE colours: bit 7 brightens the background
    bool BlinkVisible;       // the blink's phase, where it counts (see AnyBlinking)
    bool AnyBlinking;        // some cell blinks
    bool Stretched;          // pixels shown as a 4:3 screen showed them
    uint8_t RowLines;        // scan lines of a row: the picture's font's on the full canvas, else 16
    bool OwnLook;            // on the full canvas, a picture with a font or colours of its own (Look)
    PictureLookState Look;
    uint32_t CopyColumns, CopyRows;
    std::vector<uint8_t> Cells;     // CopyColumns x CopyRows cells: character, attribute
    std::vector<uint32_t> Colours;  // beside each cell's offset its two 24-bit colours; full canvas only
    std::vector<uint8_t> Status;    // the viewer's status line, Columns cells over the bottom; empty: none
};

// The view for the frame whose display start, row scan and panning are given (with
// the viewer's status line, drawn in the VGA's font over the bottom row): the
// full canvas's Canvas.ViewColumns x Canvas.ViewRows in cells of
// Canvas.DotsPerColumn while FullCanvasShown(), else video memory's 80x25 in cells
// of forcedDots, or of CellDots() with forcedDots 0. The panning counts only on a
// picture wider than its view, as only there the viewer sets it.
void TakeWindowView(WindowView& view, uint32_t startCell, uint8_t rowScan, uint8_t panning, bool blinkVisible,
                    uint8_t forcedDots);

// Whether two views draw the same pixels.
bool LookSame(const WindowView& a, const WindowView& b);

// The view's own pixels: Columns x Dots by Rows x RowLines, before any stretching.
PixelSize ViewPixels(const WindowView& view);

// Draws the view into pixels (ViewPixels of it, pitch pixels from the start of one
// line to the next), each pixel 0xRRGGBB: in font, the VGA's of the view's Dots,
// or in the font and colours of the picture's own look.
void DrawWindowView(const WindowView& view, const VgaFont& font, uint32_t* pixels, long pitch);

// The largest whole factor at which size fits within room: 0 when it does not fit once.
int WholeScaleToFit(PixelSize size, PixelSize room);

// The size pixels are shown at, scale times, stretched where the view is
// (ShownScanLines).
PixelSize ShownSize(PixelSize pixels, int scale, uint8_t dots, bool stretched);

// Where the view's pixels go in an output: at the largest whole factor up to most
// at which they fit, centred; when they do not fit even once, as large as fits
// with their shape kept.
struct ShownRect {
    int X, Y, Width, Height;
};
ShownRect PlaceInOutput(PixelSize pixels, uint8_t dots, bool stretched, PixelSize output, int most);

// The window's own size for a view, at scale: the view as shown, and never smaller
// than the browser's screen (screen, at the same scale) nor larger than bound.
PixelSize WindowSizeFor(PixelSize pixels, uint8_t dots, bool stretched, PixelSize screen, int scale, PixelSize bound);
