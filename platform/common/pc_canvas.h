// The PC's canvas of the whole picture, shared by the PC and the emulated PC (a
// part of both, not of the system). The picture's rows live outside the program,
// in a block of conventional memory DOS gives (int 21h AH=48h), as wide as the
// picture and as tall as the block holds, up to the full canvas's 10,000 rows. The
// display shows them through a ring of rows in the VGA's 32 KB window: as the view
// moves, the rows about to show are copied into the ring and the CRT controller's
// start address follows. The ring's rows are as wide as the picture where the
// offset register can make a row that wide and a screen of such rows fits the
// window; else they hold a window of columns, copied afresh as the sideways glide
// moves it.
//
// Where conventional memory runs out and an XMS driver is present, the rows past
// the block's live in a block of extended memory (platform/common/xms_rows.cpp).
// Real mode cannot address it: its rows go to and from it by the driver's block
// move, through a cache of bands of rows in a DOS block of its own, which the
// stores and the ring's copies reach.
//
// The rows of a screen lie one after the other in the ring's slots, so that the
// display never has to wrap: picture row r is in slot r - Base. When the view
// would run past the ring's last slot (or above its first), Base moves so that the
// screen starts at the ring's top (or ends at its bottom) and the screen is copied
// there afresh. Rows that land in slots the display shows now are copied only once
// the retrace has latched the new start address, in the order the beam draws
// them, so that no frame shows a row where another belongs.
#pragma once

#include <stdint.h>

const uint16_t PcCanvasMostColumns = 4096;  // wider records fall back to 80 columns
const uint16_t PcCanvasMostRows = 10000;    // the full canvas's height
const uint16_t MostRingColumns = 510;       // the offset register's 255 in word mode: 2 cells a step
const uint8_t CrtcOffset = 0x13;            // CRT controller: cells from one row to the next, halved
const uint8_t UsualCrtcOffset = 40;         // mode 3's 80 cells a row

// Shapes Canvas for a picture of columns cells a row (0 or more than
// PcCanvasMostColumns: 80) in a block of conventional memory, made blank, and the
// offset register for the ring; true when DOS gave a block of at least a row.
// The block's segment is PcCanvasSegment until ClosePcCanvas.
bool OpenPcCanvas(uint16_t columns);
uint16_t PcCanvasSegment();
// Gives the block back and puts the offset register and display start back as mode
// 3 has them; nothing when none is held.
void ClosePcCanvas();
// The display start (in cells of video memory) that shows the picture from row and
// column on, the rows and columns of that screen copied into the ring first.
uint32_t PcCanvasViewStart(uint32_t row, uint16_t column);
// In the retrace after the start address of PcCanvasViewStart was written: the
// rows of its screen that lie in slots the last screen showed, copied now.
void FinishPcCanvasView();
// The picture is loaded: the screen the view last asked for (the top left at
// first) copied afresh and the start address pointed at it, not in step with the
// retrace, for the first frame of a view. Until then every view start copies
// its screen afresh, since the load may still be storing into its rows.
void ShowLoadedPcCanvas();
// The attribute controller's horizontal panning for a shift of dots pixel columns:
// 9-pixel cells count it from 8.
uint8_t PcPanning(uint8_t dots, uint8_t dotsPerColumn);

// The block and the ring as they stand: the block's segment (0: none), cells a
// ring row, the ring's slots of picture rows, the rows a screen shows (one more
// than the view's, for the row the preset row scan pulls in), the first picture
// column the ring holds; the picture row of slot 0 (Base), the picture rows
// [LowRow, HighRow) the ring holds in their slots, and the rows [DeferFrom,
// DeferTo) left for FinishPcCanvasView; the top slot of the screen the display
// shows; whether the picture is loaded, and the row and column the view last
// asked for. Rows are below the full canvas's 10,000 and the screen's rows past.
struct PcRingState {
    uint16_t Segment;
    uint16_t Columns, Rows, ScreenRows, FirstColumn;
    uint16_t Base, LowRow, HighRow, DeferFrom, DeferTo, ShownSlot;
    bool Loaded;
    uint16_t LastRow, LastColumn;
};
extern PcRingState PcRing;

// ---- what the machine supplies beneath it ----

// Copies count bytes (even, within one segment's 64 KB on both sides) from
// segment:offset of conventional memory into the colour text window at videoOffset.
void CopyFarToVideo(uint16_t segment, uint16_t offset, uint16_t videoOffset, uint16_t count);
// Zeroes paragraphs x 16 bytes of conventional memory from segment:0 on.
void ClearFarParagraphs(uint16_t segment, uint32_t paragraphs);

// ---- the rows past the block's, in extended memory ----

const uint8_t XmsCacheSlots = 4;         // bands, each in the slot of its number modulo 4
const uint16_t XmsBandMostBytes = 8192;  // a band's whole rows: one of the widest
const uint16_t NoBand = 0xFFFF;

// The extended-memory block (handle 0: none) and its cache: the picture's offset
// of the block's byte 0 (the bytes of the rows in conventional memory, all of
// them where there is no block), a band's bytes, the cache's segment, the band
// each slot holds, and the bands below Reached that may hold cells; those from
// Reached on were never stored into and are blank. The band stored into last,
// the picture's offset of its first byte and its slot's segment, is found first.
struct PcXmsState {
    uint16_t Handle;
    uint32_t Start;
    uint16_t BandBytes, CacheSegment, Reached;
    uint16_t Bands[XmsCacheSlots];
    uint32_t LastStart;
    uint16_t LastSegment;
};
extern PcXmsState PcXms;

// Before the rows' block is asked for: the cache's block for rows of rowBytes,
// where a driver is present with memory free; false without.
bool OpenXmsCache(uint32_t rowBytes);
// After it: an extended-memory block for up to rows more rows of rowBytes past the
// start offset; the rows it holds (0: none, the cache given back).
uint32_t OpenXmsRows(uint32_t start, uint32_t rowBytes, uint32_t rows);
// The block and the cache given back; nothing when none is held.
void CloseXmsRows();
// The segment of the cache at whose offset at (0 to 15) the picture's byte at
// offset (at or past Start, within ShownBytes) lies, its band brought into the
// cache for a store; room: the band's bytes from there on.
uint16_t XmsCacheSegment(uint32_t offset, uint16_t& at, uint16_t& room);
// count bytes of one row of the picture from offset on (past Start) into the
// colour text window at videoOffset, through the cache; false, nothing copied,
// where a move failed and the picture was cut there.
bool CopyXmsToVideo(uint32_t offset, uint16_t videoOffset, uint16_t count);
