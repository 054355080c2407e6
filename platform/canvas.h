// The canvas a picture is drawn into, as the machine provides it. On a VGA it is
// colour text video memory itself: 80 cells a row, 160 bytes, every row directly
// below the one before, offsets wrapping at 64 KB. Elsewhere it may be as wide as
// the picture asks and thousands of rows tall, with a 24-bit colour pair beside
// every cell. The core reads the canvas's shape here and stores cells through the
// inline operations below; what differs between machines is this data and those
// few stores, never the interpreter or the viewer.
#pragma once

#include <stdint.h>

struct CanvasShape {
    uint16_t Columns;           // cells to a row: 80 on a VGA
    uint16_t RowLimit;          // loading stops at the first piece boundary at this height
    uint16_t PositionMask;      // bits of a column or row a cursor move keeps: FFh on a VGA
    uint32_t OffsetMask;        // cell offsets are taken modulo OffsetMask + 1: FFFFh on a VGA
    uint32_t ShownBytes;        // offsets below this are stored and can be shown; stores beyond are dropped
    uint32_t ByteLimit;         // loading stops after this many bytes of a file; 0: no limit
    uint16_t ViewColumns;       // cells of a row the display shows at once: 80 on a VGA
    uint16_t ViewRows;          // rows the display shows at once: 25 on a VGA
    uint8_t DotsPerColumn;      // pixel columns of a cell, the unit of the sideways glide
    uint8_t RowScanLines;       // scan lines of a row, the unit of the glide: 16 on a VGA, or the font's
    uint8_t StartHighRegister;  // CRT controller register for start address bits 16-23; 0: none
    bool Colours;               // a 24-bit colour pair is kept beside every cell
    // The picture as its editor drew it: BEL and VT are cells (their CP437 glyphs)
    // instead of the bell and the cursor to the top, and an ESC after an ESC or
    // inside a sequence starts a new sequence. False on a VGA, which keeps DOS's rules.
    bool WholePicture;
    // The VGA's canvas in place of the larger one the machine was asked for, for
    // want of memory: the picture is cut at the VGA's 255 rows and 80 columns.
    bool Reduced;
    // RowLimit is where the machine's memory for the picture ran out, below the
    // full canvas's own bound.
    bool MemoryBound;
};

// The shape of the canvas the next or current picture is drawn into. The provider
// sets it at start-up and in OpenCanvas; the core only reads it.
extern CanvasShape Canvas;

// Before a picture is loaded: the canvas is shaped for a picture whose record asks
// for columns cells a row (0 when it asks for none) and made blank where the view
// can reach and the cleared video memory does not. A VGA keeps its 80 columns.
void OpenCanvas(uint16_t columns);
// After the view, with the display start back at the top: the display shows colour
// text video memory again as the browser draws it.
void CloseCanvas();

// After a picture is loaded, before the view: the display shows the loaded canvas at
// once where the view last was (its top left if nothing moved it), for a picture
// that fits is never glided. Where video memory holds the canvas it does already;
// a machine that shows the canvas through a ring of rows, which copies the rows a
// screen shows afresh at every view start while the picture loads, copies that
// screen into it and from now on only the rows that come into view.
void ShowLoadedCanvas();
// The display start, in cells of video memory, that shows the canvas from its cell
// (row, column) on at the top left: row x Columns + column where video memory holds
// the canvas as it is; a machine that shows the canvas through a ring of rows in
// video memory copies the rows of that screen into the ring first.
uint32_t CanvasViewStart(uint32_t row, uint16_t column);
// In the retrace after CanvasViewStart's start address was written, once the
// display has latched it: what the machine left of that screen's copy until the
// display no longer showed where it goes (the ring's rows in the slots the last
// screen showed), copied ahead of the beam. Nothing where video memory holds the
// canvas.
void FinishCanvasView();
// The attribute controller's horizontal panning that shifts the view dots pixel
// columns (fewer than a cell's) to the left, as the machine's display counts it.
uint8_t CanvasPanning(uint8_t dots);

// A 24-bit colour beside a cell: 0 for none (the attribute's colour shows), else
// CanvasColourSet or'ed with 0xRRGGBB.
const uint32_t CanvasColourSet = 0x01000000;

// ---- the stores, inline from the machine family's canvas_cells.h ----
//
// Offsets are byte offsets of cells, already taken modulo OffsetMask + 1. Nothing is
// stored at or beyond ShownBytes.
//
//   void StoreCanvasCell(uint32_t offset, uint8_t character, uint8_t attribute);
//   // count cells from offset on; the caller keeps offset + 2 x count within ShownBytes
//   void StoreCanvasRun(uint32_t offset, const uint8_t* characters, uint16_t count, uint8_t attribute);
//   // count cells of one character from offset on; the caller keeps them below OffsetMask + 1
//   void FillCanvasCells(uint32_t offset, uint16_t count, uint8_t character, uint8_t attribute);
//   // the colour pairs of count cells from offset on; nothing on a canvas without Colours
//   void FillCanvasColours(uint32_t offset, uint16_t count, uint32_t foreground, uint32_t background);
#include <canvas_cells.h>
