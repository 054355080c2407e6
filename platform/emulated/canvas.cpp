// The emulated PC's canvases. The full canvas lives in the room the machine gives
// it (canvas_room.h); each picture makes blank again what the last one reached.

#include "platform/emulated/canvas_memory.h"

#include <string.h>

#include <atomic>

#include "platform/canvas.h"
#include "platform/common/pc_canvas.h"
#include "platform/common/vga_canvas.h"
#include "platform/display.h"
#include "platform/emulated/canvas_room.h"
#include "platform/emulated/dos_memory.h"
#include "platform/emulated/pc.h"
#include "platform/emulated/xms_driver.h"

CanvasShape Canvas;
uint8_t* CanvasCells;
uint32_t* CanvasColourCells;
uint32_t CanvasReach;
uint32_t CanvasColourReach;
uint32_t CanvasDirectBytes = UINT32_MAX;

// The view the display asked for, as one word, since the display sets it from its
// own thread while the system may be opening a canvas: in cells (columns, rows,
// dots), or in pixels (width, height, most rows, dots or 0 for the VGA's own).
struct ViewRequest {
    bool InPixels;
    uint8_t Dots;
    uint16_t Across, Down, MostRows;
};

static uint64_t Packed(const ViewRequest& view) {
    return static_cast<uint64_t>(view.InPixels) << 56 | static_cast<uint64_t>(view.Dots) << 48 |
           static_cast<uint64_t>(view.Across) << 32 | static_cast<uint32_t>(view.Down) << 16 | view.MostRows;
}

static ViewRequest Unpacked(uint64_t word) {
    return ViewRequest{(word >> 56) != 0, static_cast<uint8_t>(word >> 48), static_cast<uint16_t>(word >> 32),
                       static_cast<uint16_t>(word >> 16), static_cast<uint16_t>(word)};
}

static struct {
    CanvasKind Chosen;
    std::atomic<uint64_t> View;  // a packed ViewRequest
    std::atomic<bool> Shown;     // set once the canvas is shaped, for the display's thread
    uint32_t Budget;             // bytes of cells and colours a picture may take
    CanvasRoom Room;             // the cells and colour pairs; no cells before the first use
    // How far the picture last drawn on the full canvas stored its cells and its
    // colour pairs (CanvasReach and CanvasColourReach while the full canvas is open).
    uint32_t CellReach, ColourReach;
} Full;

static uint32_t VgaShownBytes() { return Pc.FullVideoMemory ? 2UL * VideoMemoryCells : VgaWindowBytes; }

static bool FullCanvasOpen() { return Full.Room.Cells && CanvasCells == Full.Room.Cells; }

// The canvas open until now is left; the full canvas keeps how far its picture reached.
static void LeaveCanvas() {
    if (FullCanvasOpen()) {
        NoteReach(Full.CellReach, CanvasReach);
        NoteReach(Full.ColourReach, CanvasColourReach);
    }
    CanvasReach = 0;
    CanvasColourReach = 0;
}

static void ForgetLastPicture();

void ResetCanvas() {
    PcRing = PcRingState{};  // the emulated DOS and XMS memory holding its blocks is reset with the PC
    PcXms = PcXmsState{};
    CanvasDirectBytes = UINT32_MAX;
    LeaveCanvas();
    ForgetLastPicture();
    Full.Chosen = CanvasKind::VgaText;
    SetFullCanvasView(VgaTextColumns, VgaTextRows, VgaCellDots);
    Full.Shown = false;
    Full.Budget = FullCanvasBudgetBytes;
    ShapeVgaCanvas(VgaShownBytes());
    CanvasCells = Pc.VideoMemory;
    CanvasColourCells = nullptr;
}

void ChooseCanvas(CanvasKind kind) { Full.Chosen = kind; }

CanvasKind ChosenCanvas() { return Full.Chosen; }

void SetFullCanvasView(uint16_t columns, uint16_t rows, uint8_t dotsPerColumn) {
    Full.View = Packed(ViewRequest{false, dotsPerColumn, columns, rows, 0});
}

void SetFullCanvasPixelView(uint16_t width, uint16_t height, uint16_t mostRows, uint8_t dotsPerColumn) {
    Full.View = Packed(ViewRequest{true, dotsPerColumn, width, height, mostRows});
}

bool FullCanvasShown() { return Full.Shown; }

void SetFullCanvasBudget(uint32_t bytes) {
    Full.Budget = bytes < FullCanvasBudgetBytes ? bytes : FullCanvasBudgetBytes;
}

static uint32_t AtMost(uint32_t value, uint32_t limit) { return value < limit ? value : limit; }

static void ForgetLastPicture() {
    if (!Full.Room.Cells) return;
    uint32_t held = Full.Room.CellCount * 2;
    BlankCanvasRoom(Full.Room.Cells, AtMost(Full.CellReach, held));
    BlankCanvasRoom(reinterpret_cast<uint8_t*>(Full.Room.Colours), AtMost(Full.ColourReach, held) * 4);
    Full.CellReach = 0;
    Full.ColourReach = 0;
}

// The view in cells. A view in pixels is measured in the cells the display will
// draw: as wide as the record (or the usual mode) has just made them, and with its
// rows as tall as the aspect shows them, so that the sideways glide's limit,
// (Columns - ViewColumns) x DotsPerColumn, is counted in the pixel columns drawn.
struct ViewCells {
    uint16_t Columns, Rows;
    uint8_t Dots;
};

static ViewCells ViewInCells() {
    ViewRequest view = Unpacked(Full.View);
    if (!view.InPixels) return ViewCells{view.Across, view.Down, view.Dots};
    uint8_t dots = view.Dots ? view.Dots : CellDots();
    // Rows as tall as the picture's font makes them.
    uint32_t rows = view.Down / Pc.CellHeight;
    // The most rows whose stretched height fits: h r x 3 dots / 20 <= height.
    if (Pc.PixelsStretched) rows = view.Down * 20UL / (Pc.CellHeight * 3UL * dots);
    // The bound counts rows of the VGA's 16 lines: as many scan lines in any font.
    uint32_t mostRows = view.MostRows * ScanLinesPerRow / Pc.CellHeight;
    if (view.MostRows && rows > mostRows) rows = mostRows ? mostRows : 1;
    uint32_t columns = view.Across / dots;
    if (columns > FullCanvasMostColumns) columns = FullCanvasMostColumns;
    return ViewCells{static_cast<uint16_t>(columns ? columns : 1), static_cast<uint16_t>(rows ? rows : 1), dots};
}

// The canvas for a record's columns, in the room the machine gives it; false when
// it gives none.
static bool ShapeFullCanvas(uint16_t columns) {
    if (columns == 0 || columns > FullCanvasMostColumns) columns = VgaTextColumns;
    uint32_t rows = Full.Budget / BytesPerFullCanvasCell / columns;
    if (rows < FullCanvasRowsPastLimit + 1) rows = FullCanvasRowsPastLimit + 1;
    if (rows > FullCanvasMostRows + FullCanvasRowsPastLimit) rows = FullCanvasMostRows + FullCanvasRowsPastLimit;
    // The rows past the limit take the last piece's stores, but no more than
    // FullCanvasMostRows rows are ever held or shown.
    uint32_t held = rows < FullCanvasMostRows ? rows : FullCanvasMostRows;
    if (!ReserveCanvasRoom(held * columns, Full.Room)) return false;
    Canvas.Columns = columns;
    Canvas.RowLimit = static_cast<uint16_t>(rows - FullCanvasRowsPastLimit);
    Canvas.PositionMask = 0xFFFF;
    Canvas.OffsetMask = 0xFFFFFFFF;
    Canvas.ShownBytes = held * columns * 2;
    Canvas.ByteLimit = FullCanvasByteLimit;
    ViewCells view = ViewInCells();
    Canvas.ViewColumns = columns < view.Columns ? columns : view.Columns;
    Canvas.ViewRows = view.Rows;
    Canvas.DotsPerColumn = view.Dots;
    Canvas.RowScanLines = Pc.CellHeight;
    Canvas.StartHighRegister = CrtcStartAddressBits16To23;
    Canvas.Colours = true;
    Canvas.WholePicture = true;
    Canvas.Reduced = false;
    Canvas.MemoryBound = false;
    CanvasCells = Full.Room.Cells;
    CanvasColourCells = Full.Room.Colours;
    return true;
}

// The VGA's canvas is video memory, which the caller has cleared; the full canvas
// starts blank. Without the address space for it, the picture goes on the VGA's.
void OpenCanvas(uint16_t columns) {
    LeaveCanvas();
    ForgetLastPicture();
    ClosePcCanvas();
    if (Full.Chosen == CanvasKind::Full && ShapeFullCanvas(columns)) {
        // Seen from its first pixel column until the viewer moves it: the full
        // canvas counts its panning in pixels, where the 8 that mode 3 keeps for
        // 9-pixel cells would show a wide picture 8 pixels to the left.
        Pc.AttributeRegisters[AttributePelPanning] = 0;
        Full.Shown = true;
        return;
    }
    if (Full.Chosen == CanvasKind::PcWhole && OpenPcCanvas(columns)) {
        CanvasCells = ConventionalMemoryAt(PcCanvasSegment());
        CanvasColourCells = nullptr;
        CanvasDirectBytes = PcXms.Start;
        return;
    }
    ShapeVgaCanvas(VgaShownBytes());
    Canvas.Reduced = Full.Chosen != CanvasKind::VgaText;  // for want of the whole picture's memory
    CanvasCells = Pc.VideoMemory;
    CanvasColourCells = nullptr;
}

static bool AllZero(const uint8_t* bytes, uint32_t count) {
    static const uint8_t Zeros[4096] = {};
    for (uint32_t at = 0; at < count; at += sizeof Zeros) {
        uint32_t part = count - at < sizeof Zeros ? count - at : sizeof Zeros;
        if (memcmp(bytes + at, Zeros, part) != 0) return false;
    }
    return true;
}

CanvasState CurrentCanvasState() {
    CanvasState state = {Full.Chosen, Full.View, Full.Shown, Full.Budget, Full.CellReach, Full.ColourReach, true};
    if (!Full.Room.Cells) return state;
    // Every byte, not only as far as the reach: the reach itself is what is checked.
    state.FullCanvasBlank = AllZero(Full.Room.Cells, Full.Room.CellCount * 2) &&
                            AllZero(reinterpret_cast<const uint8_t*>(Full.Room.Colours), Full.Room.CellCount * 8);
    return state;
}

// The full canvas keeps the picture until the next one is opened, for whoever reads
// it after the view (drift-render); the display shows video memory again.
void CloseCanvas() {
    Full.Shown = false;
    if (PcCanvasSegment() == 0) return;
    // As on the PC: the block given back, video memory the canvas again.
    ClosePcCanvas();
    CanvasDirectBytes = UINT32_MAX;
    LeaveCanvas();
    ShapeVgaCanvas(VgaShownBytes());
    CanvasCells = Pc.VideoMemory;
}

void ShowLoadedCanvas() {
    if (PcCanvasSegment() != 0) ShowLoadedPcCanvas();
}

void FinishCanvasView() {
    if (PcCanvasSegment() != 0) FinishPcCanvasView();
}

uint32_t CanvasViewStart(uint32_t row, uint16_t column) {
    if (PcCanvasSegment() != 0) return PcCanvasViewStart(row, column);
    return row * Canvas.Columns + column;
}

uint8_t CanvasPanning(uint8_t dots) { return PcCanvasSegment() != 0 ? PcPanning(dots, Canvas.DotsPerColumn) : dots; }

// ---- the rows in extended memory, through the cache of their bands ----

static uint8_t* CachedBytes(uint32_t offset, uint16_t& room) {
    uint16_t at;
    uint16_t segment = XmsCacheSegment(offset, at, room);
    return ConventionalMemoryAt(segment) + at;
}

void StoreCachedCell(uint32_t offset, uint8_t character, uint8_t attribute) {
    uint16_t room;
    uint8_t* cell = CachedBytes(offset, room);
    cell[0] = character;
    cell[1] = attribute;
}

void StoreCachedRun(uint32_t offset, const uint8_t* characters, uint16_t count, uint8_t attribute) {
    if (offset >= Canvas.ShownBytes) return;
    uint16_t room;
    uint8_t* cell = CachedBytes(offset, room);
    for (uint16_t i = 0; i < count; i++) {
        cell[2 * i] = characters[i];
        cell[2 * i + 1] = attribute;
    }
}

void FillCachedCells(uint32_t offset, uint16_t count, uint8_t character, uint8_t attribute) {
    uint32_t cells = count;
    if (offset < CanvasDirectBytes) {
        uint32_t direct = (CanvasDirectBytes - offset) / 2;
        for (uint32_t i = 0; i < direct && i < cells; i++) {
            CanvasCells[offset + 2 * i] = character;
            CanvasCells[offset + 2 * i + 1] = attribute;
        }
        NoteReach(CanvasReach, offset + 2 * (cells < direct ? cells : direct));
        if (cells <= direct) return;
        offset += 2 * direct;
        cells -= direct;
    }
    while (cells > 0 && offset < Canvas.ShownBytes) {
        uint16_t room;
        uint8_t* cell = CachedBytes(offset, room);
        uint32_t part = cells < room / 2u ? cells : room / 2u;
        for (uint32_t i = 0; i < part; i++) {
            cell[2 * i] = character;
            cell[2 * i + 1] = attribute;
        }
        offset += 2 * part;
        cells -= part;
    }
}

uint16_t PcCanvasCellAt(uint32_t offset) {
    if (offset + 2 > Canvas.ShownBytes) return 0;
    if (offset < CanvasDirectBytes) return static_cast<uint16_t>(CanvasCells[offset] | CanvasCells[offset + 1] << 8);
    uint32_t within = offset - PcXms.Start;
    uint16_t band = static_cast<uint16_t>(within / PcXms.BandBytes);
    uint8_t slot = band % XmsCacheSlots;
    const uint8_t* cell;
    if (PcXms.Bands[slot] == band) {
        uint32_t inBand = within - static_cast<uint32_t>(band) * PcXms.BandBytes;
        cell = ConventionalMemoryAt(PcXms.CacheSegment) + slot * ((PcXms.BandBytes + 15) / 16 * 16) + inBand;
    } else if (band < PcXms.Reached) {
        cell = ExtendedMemoryAt(PcXms.Handle, within, 2);
        if (!cell) return 0;
    } else {
        return 0;
    }
    return static_cast<uint16_t>(cell[0] | cell[1] << 8);
}
