// The emulated PC's canvases. The full canvas lives in one reservation of address
// space, taken at its first use, whose pages the kernel supplies zeroed as they are
// first written; each picture makes blank again what the last one reached, handing
// its pages back when there are many, so a picture costs the memory of the rows it
// draws.

#include "platform/emulated/canvas_memory.h"

#include <string.h>
#include <sys/mman.h>

#include <atomic>

#include "platform/canvas.h"
#include "platform/common/vga_canvas.h"
#include "platform/display.h"
#include "platform/emulated/pc.h"

CanvasShape Canvas;
uint8_t* CanvasCells;
uint32_t* CanvasColourCells;
uint32_t CanvasReach;
uint32_t CanvasColourReach;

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
    uint8_t* Reservation;        // cells, then the colour pairs
    // How far the picture last drawn on the full canvas stored its cells and its
    // colour pairs (CanvasReach and CanvasColourReach while the full canvas is open).
    uint32_t CellReach, ColourReach;
} Full;

static uint32_t VgaShownBytes() { return Pc.FullVideoMemory ? 2UL * VideoMemoryCells : VgaWindowBytes; }

static bool FullCanvasOpen() { return Full.Reservation && CanvasCells == Full.Reservation; }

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
    LeaveCanvas();
    ForgetLastPicture();
    Full.Chosen = VgaTextCanvas;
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

static const uint32_t CellsInBudget = FullCanvasBudgetBytes / BytesPerFullCanvasCell;
static const uint32_t PageBytes = 4096;
// The colour pairs begin on a page of their own, after room for all the cells.
static const uint32_t ColoursAt = (CellsInBudget * 2 + PageBytes - 1) / PageBytes * PageBytes;
static const uint32_t ReservationBytes = ColoursAt + CellsInBudget * 8;

static uint32_t WholePages(uint32_t bytes) { return (bytes + PageBytes - 1) / PageBytes * PageBytes; }

static bool Reserve() {
    if (Full.Reservation) return true;
    void* memory =
        mmap(nullptr, ReservationBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) return false;
    Full.Reservation = static_cast<uint8_t*>(memory);
    return true;
}

// What a picture reached is made blank in place when it is this small: faulting
// its pages in again would cost more than clearing them. Beyond it the pages go
// back to the kernel, which gives them back zeroed.
static const uint32_t ClearInPlaceBytes = 256 * 1024;

static void MakeBlank(uint8_t* bytes, uint32_t count) {
    if (count == 0) return;
    if (count <= ClearInPlaceBytes) {
        memset(bytes, 0, count);
    } else {
        madvise(bytes, WholePages(count), MADV_DONTNEED);
    }
}

static uint32_t AtMost(uint32_t value, uint32_t limit) { return value < limit ? value : limit; }

static void ForgetLastPicture() {
    if (!Full.Reservation) return;
    MakeBlank(Full.Reservation, AtMost(Full.CellReach, CellsInBudget * 2));
    MakeBlank(Full.Reservation + ColoursAt, AtMost(Full.ColourReach, CellsInBudget * 2) * 4);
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

static void ShapeFullCanvas(uint16_t columns) {
    if (columns == 0 || columns > FullCanvasMostColumns) columns = VgaTextColumns;
    uint32_t rows = Full.Budget / BytesPerFullCanvasCell / columns;
    if (rows < FullCanvasRowsPastLimit + 1) rows = FullCanvasRowsPastLimit + 1;
    if (rows > FullCanvasMostRows + FullCanvasRowsPastLimit) rows = FullCanvasMostRows + FullCanvasRowsPastLimit;
    Canvas.Columns = columns;
    Canvas.RowLimit = static_cast<uint16_t>(rows - FullCanvasRowsPastLimit);
    Canvas.PositionMask = 0xFFFF;
    Canvas.OffsetMask = 0xFFFFFFFF;
    // The rows past the limit take the last piece's stores, but no more than
    // FullCanvasMostRows rows are ever held or shown.
    uint32_t held = rows < FullCanvasMostRows ? rows : FullCanvasMostRows;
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
    CanvasCells = Full.Reservation;
    CanvasColourCells = reinterpret_cast<uint32_t*>(Full.Reservation + ColoursAt);
}

// The VGA's canvas is video memory, which the caller has cleared; the full canvas
// starts blank. Without the address space for it, the picture goes on the VGA's.
void OpenCanvas(uint16_t columns) {
    LeaveCanvas();
    if (Full.Chosen == FullCanvas && Reserve()) {
        ForgetLastPicture();
        ShapeFullCanvas(columns);
        Full.Shown = true;
        return;
    }
    ShapeVgaCanvas(VgaShownBytes());
    CanvasCells = Pc.VideoMemory;
    CanvasColourCells = nullptr;
}

CanvasState CurrentCanvasState() {
    CanvasState state = {Full.Chosen, Full.View, Full.Shown, Full.Budget, Full.CellReach, Full.ColourReach, true};
    if (!Full.Reservation) return state;
    // Every byte, not only as far as the reach: the reach itself is what is checked.
    static const uint8_t Zeros[PageBytes] = {};
    for (uint32_t at = 0; at < ReservationBytes && state.FullCanvasBlank; at += PageBytes) {
        uint32_t part = ReservationBytes - at < PageBytes ? ReservationBytes - at : PageBytes;
        state.FullCanvasBlank = memcmp(Full.Reservation + at, Zeros, part) == 0;
    }
    return state;
}

// The full canvas keeps the picture until the next one is opened, for whoever reads
// it after the view (drift-render); the display shows video memory again.
void CloseCanvas() { Full.Shown = false; }
