// The canvases of the machines held in memory. The VGA's is the emulated PC's
// colour text video memory, exactly as a VGA holds it. The full canvas is as wide
// as a picture's record asks (up to FullCanvasMostColumns), as tall as the picture
// draws (up to FullCanvasMostRows, and at most FullCanvasBudgetBytes of cells and
// colours together), and keeps a 24-bit colour pair beside every cell; its
// offsets never wrap. The display shows the full canvas between OpenCanvas and
// CloseCanvas, and video memory otherwise.
#pragma once

#include <stdint.h>

const uint16_t FullCanvasMostColumns = 4096;        // wider records fall back to 80 columns
const uint16_t FullCanvasMostRows = 10000;          // loading stops at this height
const uint32_t FullCanvasBudgetBytes = 64UL << 20;  // cells and colour pairs together
const uint32_t FullCanvasByteLimit = 32UL << 20;    // loading stops after this much of a file
const uint16_t FullCanvasRowsPastLimit =
    256;  // the last piece may draw this far past the limit, within FullCanvasMostRows
const uint8_t BytesPerFullCanvasCell = 2 + 2 * 4;  // character, attribute, two colours

enum class CanvasKind : uint8_t {
    VgaText,  // colour text video memory, as DRIFT /VGA draws on a VGA
    Full,     // the whole picture
    PcWhole,  // the whole picture as DRIFT.EXE keeps it: in DOS's memory, shown through a ring
};

// Which canvas pictures are drawn into from the next OpenCanvas on. ResetEmulatedPc
// chooses the VGA's.
void ChooseCanvas(CanvasKind kind);
CanvasKind ChosenCanvas();

// How much of a full canvas the display shows at once (80 x 25 after
// ResetEmulatedPc), and the pixel columns of its cells; read at every OpenCanvas.
void SetFullCanvasView(uint16_t columns, uint16_t rows, uint8_t dotsPerColumn);

// The same for a display that draws pixels and follows the VGA's cell width and
// aspect (the window): at most width pixel columns by height scan lines of its
// own pixels, and at most as tall as mostRows rows of 16 scan lines (0: no bound
// but the height). At every
// OpenCanvas, after the picture's record has set the cell width and aspect, the
// view becomes as many cells as fit: cells dotsPerColumn pixel columns wide, or
// CellDots() wide with dotsPerColumn 0; rows of the font's scan lines (16 unless a
// picture's font makes them taller or shorter), each as tall as
// ShownScanLines makes it. The last of the two calls is the one that counts.
void SetFullCanvasPixelView(uint16_t width, uint16_t height, uint16_t mostRows, uint8_t dotsPerColumn);

// The height at which lines scan lines of dots-wide cells are shown: as they are,
// or, with the pixels stretched (Pc.PixelsStretched), as a 4:3 screen showed the
// 80-column screen whole, each line dots x 3 / 20 times as tall as a pixel column
// is wide (1.35 for 9 dots, 1.2 for 8), rounded to the nearest line.
inline uint32_t ShownScanLines(uint32_t lines, uint8_t dots, bool stretched) {
    return stretched ? (lines * 3 * dots + 10) / 20 : lines;
}

// The bytes the full canvas may take, cells and colours together, at most
// FullCanvasBudgetBytes (and that after ResetEmulatedPc); tests and fuzzing take less.
void SetFullCanvasBudget(uint32_t bytes);

// True between OpenCanvas and CloseCanvas on the full canvas: the display shows it.
bool FullCanvasShown();

// Puts Canvas, CanvasCells and CanvasColourCells back to the VGA's, as after
// power-on, and makes the full canvas blank.
void ResetCanvas();

// All the canvases keep from one picture to the next, for a check that a reset
// puts it back: the settings above, how far the stores reached, and whether every
// byte of the full canvas's cells and colours is 0.
struct CanvasState {
    CanvasKind Chosen;
    uint64_t View;  // the view asked for, packed
    bool Shown;
    uint32_t Budget;
    uint32_t CellReach, ColourReach;  // of the last picture on the full canvas
    bool FullCanvasBlank;
};
CanvasState CurrentCanvasState();

// The cell (character, then attribute in the high byte) at offset of the canvas
// of the whole picture as DRIFT.EXE keeps it, wherever it lives: conventional
// memory, the cache of the rows in extended memory, or extended memory; 0 past it.
uint16_t PcCanvasCellAt(uint32_t offset);
