// The rows of the PC's canvas past its conventional block, in extended memory: a
// block from the XMS driver in bands of whole rows, and a cache of four bands in
// a DOS block. A band is in the slot of its number modulo 4, so that the load,
// storing down the picture, finds the band it writes and the three before it in
// the cache (a cursor sent back up a few rows finds them there too) and writes
// each band back to extended memory once, when a band four further on takes its
// slot. Bands never stored into are blank without a move: extended memory is not
// cleared. The ring's copies go through the cache too, a band at a time. A move
// that fails cuts the picture at that band's first row, as memory running out
// does.

#include "platform/canvas.h"
#include "platform/common/pc_canvas.h"
#include "platform/display.h"
#include "platform/machine.h"

PcXmsState PcXms;

const uint16_t MostKb = 0xFFFF;  // what the 2.0 calls count: 64 MB

static uint16_t BandParagraphs() { return static_cast<uint16_t>((PcXms.BandBytes + 15) / 16); }

static uint32_t RealModeAddress(uint16_t segment) { return static_cast<uint32_t>(segment) << 16; }

bool OpenXmsCache(uint32_t rowBytes) {
    PcXms.Handle = 0;
    PcXms.CacheSegment = 0;
    if (!XmsDriverPresent() || XmsLargestFree() == 0) return false;
    PcXms.BandBytes = static_cast<uint16_t>(XmsBandMostBytes / rowBytes * rowBytes);
    uint16_t largest = 0;
    return DosAllocateMemory(static_cast<uint16_t>(XmsCacheSlots * BandParagraphs()), PcXms.CacheSegment, largest) == 0;
}

uint32_t OpenXmsRows(uint32_t start, uint32_t rowBytes, uint32_t rows) {
    PcXms.Start = start;
    if (PcXms.CacheSegment == 0) return 0;
    uint32_t rowsPerBand = PcXms.BandBytes / rowBytes;
    uint32_t bands = (rows + rowsPerBand - 1) / rowsPerBand;
    uint32_t kb = (bands * PcXms.BandBytes + 1023) / 1024;
    uint16_t largest = XmsLargestFree();
    if (kb > largest) kb = largest;
    if (kb > MostKb) kb = MostKb;
    uint32_t held = kb * 1024 / PcXms.BandBytes * rowsPerBand;
    if (held > rows) held = rows;
    if (held == 0 || XmsAllocate(static_cast<uint16_t>(kb), PcXms.Handle) != 0) {
        PcXms.Handle = 0;
        CloseXmsRows();
        return 0;
    }
    PcXms.Reached = 0;
    for (uint16_t& band : PcXms.Bands) band = NoBand;
    PcXms.LastStart = UINT32_MAX;  // no band stored into yet
    return held;
}

void CloseXmsRows() {
    if (PcXms.Handle != 0) XmsFree(PcXms.Handle);
    if (PcXms.CacheSegment != 0) DosFreeMemory(PcXms.CacheSegment);
    PcXms.Handle = 0;
    PcXms.CacheSegment = 0;
}

// The picture ends before band, its rows (and the stores past them) dropped.
static void CutAt(uint16_t band) {
    uint32_t rowBytes = 2UL * Canvas.Columns;
    uint32_t row = (PcXms.Start + static_cast<uint32_t>(band) * PcXms.BandBytes) / rowBytes;
    if (row >= Canvas.RowLimit) return;
    Canvas.RowLimit = static_cast<uint16_t>(row);
    Canvas.ShownBytes = row * rowBytes;
    Canvas.MemoryBound = true;
}

static bool MoveBand(uint16_t band, uint16_t segment, bool out) {
    uint32_t cache = RealModeAddress(segment), xms = static_cast<uint32_t>(band) * PcXms.BandBytes;
    uint16_t handle = PcXms.Handle;
    bool moved =
        XmsMove(PcXms.BandBytes, out ? 0 : handle, out ? cache : xms, out ? handle : 0, out ? xms : cache) == 0;
    if (!moved) CutAt(band);
    return moved;
}

// The slot at segment takes band: the band it held written back first; band's
// cells moved in, or the slot blank for a band never stored into, every band it
// skipped written blank to extended memory.
static void BringBand(uint8_t slot, uint16_t band, uint16_t segment) {
    uint16_t old = PcXms.Bands[slot];
    if (old != NoBand) MoveBand(old, segment, true);
    PcXms.Bands[slot] = band;
    if (band < PcXms.Reached) {
        MoveBand(band, segment, false);
        return;
    }
    ClearFarParagraphs(segment, BandParagraphs());
    while (PcXms.Reached < band && MoveBand(PcXms.Reached, segment, true)) PcXms.Reached++;
    PcXms.Reached = static_cast<uint16_t>(band + 1);
}

uint16_t XmsCacheSegment(uint32_t offset, uint16_t& at, uint16_t& room) {
    uint32_t inBand = offset - PcXms.LastStart;
    if (offset < PcXms.LastStart || inBand >= PcXms.BandBytes) {
        uint16_t band = static_cast<uint16_t>((offset - PcXms.Start) / PcXms.BandBytes);
        uint8_t slot = band % XmsCacheSlots;
        uint16_t segment = static_cast<uint16_t>(PcXms.CacheSegment + slot * BandParagraphs());
        if (PcXms.Bands[slot] != band) BringBand(slot, band, segment);
        PcXms.LastStart = PcXms.Start + static_cast<uint32_t>(band) * PcXms.BandBytes;
        PcXms.LastSegment = segment;
        inBand = offset - PcXms.LastStart;
    }
    at = inBand & 15;
    room = static_cast<uint16_t>(PcXms.BandBytes - inBand);
    return static_cast<uint16_t>(PcXms.LastSegment + (inBand >> 4));
}

bool CopyXmsToVideo(uint32_t offset, uint16_t videoOffset, uint16_t count) {
    uint16_t at, room;
    uint16_t segment = XmsCacheSegment(offset, at, room);
    if (offset >= Canvas.ShownBytes) return false;  // a failed move cut the picture here
    CopyFarToVideo(segment, at, videoOffset, count);
    return true;
}
