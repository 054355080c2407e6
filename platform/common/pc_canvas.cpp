#include "platform/common/pc_canvas.h"

#include "platform/canvas.h"
#include "platform/common/vga_canvas.h"
#include "platform/display.h"
#include "platform/machine.h"

PcRingState PcRing;

const uint32_t PcCanvasByteLimit = 32UL << 20;  // loading stops after this much of a file
const uint16_t MostParagraphs = 0xFFFF;         // what one int 21h AH=48h can ask for
const uint8_t EightDotCells = 0x01;             // the sequencer's clocking mode, bit 0

static void WriteCrtc(uint8_t index, uint8_t value) {
    WritePortWord(CrtcIndexPort, static_cast<uint16_t>((value << 8) | index));
}

// The cells are as wide as the sequencer makes them now, after the record's choice.
static uint8_t CurrentCellDots() {
    WritePortByte(SequencerIndexPort, SequencerClockingMode);
    return (ReadPortByte(SequencerIndexPort + 1) & EightDotCells) ? 8 : 9;
}

// A block for rows of rowBytes, as many as the full canvas holds or, failing that,
// the largest DOS has; 0 when it has less than a row.
static uint16_t AllocateRows(uint32_t rowBytes, uint16_t& segment) {
    uint32_t wanted = (static_cast<uint32_t>(PcCanvasMostRows) * rowBytes + 15) / 16;
    uint16_t paragraphs = wanted > MostParagraphs ? MostParagraphs : static_cast<uint16_t>(wanted);
    uint16_t largest = 0;
    if (DosAllocateMemory(paragraphs, segment, largest) == 0) return paragraphs;
    if (largest * 16UL < rowBytes) return 0;
    uint16_t unused = 0;
    return DosAllocateMemory(largest, segment, unused) == 0 ? largest : 0;
}

bool OpenPcCanvas(uint16_t columns) {
    ClosePcCanvas();
    if (columns == 0 || columns > PcCanvasMostColumns) columns = VgaTextColumns;
    ShapeVgaCanvas(VgaWindowBytes);  // the rows shown and their scan lines, as the text mode has them
    // A screen of ring rows fits the window; the offset register steps two cells at
    // a time.
    uint16_t screenRows = static_cast<uint16_t>(Canvas.ViewRows + 1);
    uint32_t mostRing = VgaWindowBytes / (2UL * screenRows) & ~1UL;
    if (mostRing > MostRingColumns) mostRing = MostRingColumns;
    if (mostRing < VgaTextColumns + 2) return false;
    uint16_t ringColumns = static_cast<uint16_t>((columns + 1) & ~1);
    if (ringColumns < VgaTextColumns) ringColumns = VgaTextColumns;
    if (ringColumns > mostRing) ringColumns = static_cast<uint16_t>(mostRing);

    uint32_t rowBytes = 2UL * columns;
    uint16_t segment = 0;
    OpenXmsCache(rowBytes);  // before the rows' block takes the rest
    uint16_t paragraphs = AllocateRows(rowBytes, segment);
    if (paragraphs == 0) {
        CloseXmsRows();
        return false;
    }
    uint32_t rows = paragraphs * 16UL / rowBytes;
    if (rows > PcCanvasMostRows) rows = PcCanvasMostRows;
    ClearFarParagraphs(segment, (rows * rowBytes + 15) / 16);
    rows += OpenXmsRows(rows * rowBytes, rowBytes, PcCanvasMostRows - rows);

    PcRing.Segment = segment;
    PcRing.Columns = ringColumns;
    PcRing.Rows = static_cast<uint16_t>(VgaWindowBytes / (2UL * ringColumns));
    PcRing.ScreenRows = screenRows;
    PcRing.FirstColumn = 0;
    PcRing.Base = PcRing.LowRow = PcRing.HighRow = PcRing.DeferFrom = PcRing.DeferTo = PcRing.ShownSlot = 0;
    PcRing.Loaded = false;
    PcRing.LastRow = PcRing.LastColumn = 0;

    Canvas.Columns = columns;
    Canvas.RowLimit = static_cast<uint16_t>(rows);
    Canvas.PositionMask = 0xFFFF;
    Canvas.OffsetMask = 0xFFFFFFFF;
    Canvas.ShownBytes = rows * rowBytes;
    Canvas.ByteLimit = PcCanvasByteLimit;
    Canvas.ViewColumns = columns < VgaTextColumns ? columns : VgaTextColumns;
    Canvas.DotsPerColumn = CurrentCellDots();
    Canvas.WholePicture = true;
    Canvas.MemoryBound = rows < PcCanvasMostRows;
    WriteCrtc(CrtcOffset, static_cast<uint8_t>(ringColumns / 2));
    return true;
}

uint16_t PcCanvasSegment() { return PcRing.Segment; }

void ClosePcCanvas() {
    if (PcRing.Segment == 0) return;
    CloseXmsRows();
    DosFreeMemory(PcRing.Segment);
    PcRing.Segment = 0;
    WriteCrtc(CrtcOffset, UsualCrtcOffset);
    WriteCrtc(CrtcStartAddressHigh, 0);
    WriteCrtc(CrtcStartAddressLow, 0);
}

// Picture row row into the ring slot at videoOffset: the ring's columns of it, and
// blank past the picture's right edge or below the rows the block holds.
static void CopyRow(uint16_t row, uint16_t videoOffset) {
    uint16_t cells = static_cast<uint16_t>(Canvas.Columns - PcRing.FirstColumn);
    if (cells > PcRing.Columns) cells = PcRing.Columns;
    uint32_t at = (static_cast<uint32_t>(row) * Canvas.Columns + PcRing.FirstColumn) * 2;
    if (row >= Canvas.RowLimit) {
        cells = 0;
    } else if (at < PcXms.Start) {
        CopyFarToVideo(static_cast<uint16_t>(PcRing.Segment + (at >> 4)), static_cast<uint16_t>(at & 15), videoOffset,
                       static_cast<uint16_t>(2 * cells));
    } else if (!CopyXmsToVideo(at, videoOffset, static_cast<uint16_t>(2 * cells))) {
        cells = 0;
    }
    if (cells < PcRing.Columns) {
        FillVideoWords(ColourTextSegment, static_cast<uint16_t>(videoOffset + 2 * cells), 0,
                       static_cast<uint16_t>(PcRing.Columns - cells));
    }
}

static void CopyRows(uint16_t from, uint16_t to) {
    uint16_t slotBytes = static_cast<uint16_t>(2 * PcRing.Columns);
    for (uint16_t row = from; row < to; row++) CopyRow(row, static_cast<uint16_t>((row - PcRing.Base) * slotBytes));
}

// Rows [from, to) into their slots: those in slots the display shows now are left
// for FinishPcCanvasView once the picture is loaded (the load copies a screen
// afresh at every view start, as it stands).
static void CopyComingRows(uint16_t from, uint16_t to) {
    uint16_t shownFrom = static_cast<uint16_t>(PcRing.Base + PcRing.ShownSlot);
    uint16_t shownTo = static_cast<uint16_t>(shownFrom + PcRing.ScreenRows);
    if (!PcRing.Loaded || to <= shownFrom || from >= shownTo) {
        CopyRows(from, to);
        return;
    }
    PcRing.DeferFrom = from > shownFrom ? from : shownFrom;
    PcRing.DeferTo = to < shownTo ? to : shownTo;
    CopyRows(from, PcRing.DeferFrom);
    CopyRows(PcRing.DeferTo, to);
}

static void CopyDeferredRows() {
    CopyRows(PcRing.DeferFrom, PcRing.DeferTo);
    PcRing.DeferFrom = PcRing.DeferTo = 0;
}

void FinishPcCanvasView() {
    CopyDeferredRows();
    PcRing.ShownSlot = static_cast<uint16_t>(PcRing.LastRow - PcRing.Base);
}

// The column window moves only when the view would leave it, and then so that the
// view sits in its middle: the sideways glide copies a screen afresh now and then.
static void FollowColumns(uint16_t row, uint16_t column) {
    if (Canvas.Columns <= PcRing.Columns) return;
    uint16_t first = PcRing.FirstColumn;
    uint32_t end = column + Canvas.ViewColumns + 1u;  // the cell panning pulls in
    if (end > Canvas.Columns) end = Canvas.Columns;
    if (column >= first && end <= first + PcRing.Columns) return;
    int32_t centred = static_cast<int32_t>(column) - (PcRing.Columns - Canvas.ViewColumns) / 2;
    int32_t last = Canvas.Columns - PcRing.Columns;
    PcRing.FirstColumn = static_cast<uint16_t>(centred < 0 ? 0 : centred > last ? last : centred);
    PcRing.LowRow = PcRing.HighRow = row;  // every row in the ring is of the old columns
}

uint32_t PcCanvasViewStart(uint32_t top, uint16_t column) {
    CopyDeferredRows();  // a view start before the last was finished
    uint16_t row = static_cast<uint16_t>(top);
    PcRing.LastRow = row;
    PcRing.LastColumn = column;
    FollowColumns(row, column);
    uint16_t end = static_cast<uint16_t>(row + PcRing.ScreenRows);
    // Every row of the screen afresh while loading, or after a jump.
    if (!PcRing.Loaded || row > PcRing.HighRow || end < PcRing.LowRow) PcRing.LowRow = PcRing.HighRow = row;
    if (row < PcRing.Base || end > PcRing.Base + PcRing.Rows) {
        // Past the ring's slots: the screen at their top going down, at their bottom
        // going up, copied afresh.
        PcRing.Base = row >= PcRing.Base ? row : end > PcRing.Rows ? static_cast<uint16_t>(end - PcRing.Rows) : 0;
        PcRing.LowRow = PcRing.HighRow = row;
    }
    if (PcRing.LowRow == PcRing.HighRow) {
        CopyComingRows(row, end);
        PcRing.LowRow = row;
        PcRing.HighRow = end;
    } else if (end > PcRing.HighRow) {
        CopyComingRows(PcRing.HighRow, end);  // gliding down
        PcRing.HighRow = end;
    } else if (row < PcRing.LowRow) {
        CopyComingRows(row, PcRing.LowRow);  // gliding up
        PcRing.LowRow = row;
    }
    return static_cast<uint32_t>(row - PcRing.Base) * PcRing.Columns + (column - PcRing.FirstColumn);
}

void ShowLoadedPcCanvas() {
    uint32_t start = PcCanvasViewStart(PcRing.LastRow, PcRing.LastColumn);
    PcRing.ShownSlot = static_cast<uint16_t>(PcRing.LastRow - PcRing.Base);
    PcRing.Loaded = true;
    WriteCrtc(CrtcStartAddressHigh, static_cast<uint8_t>(start >> 8));
    WriteCrtc(CrtcStartAddressLow, static_cast<uint8_t>(start));
}

uint8_t PcPanning(uint8_t dots, uint8_t dotsPerColumn) {
    return dotsPerColumn == 9 ? static_cast<uint8_t>((dots + 8) % 9) : dots;
}
