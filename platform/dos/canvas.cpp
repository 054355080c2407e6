// The PC's canvas: the whole picture in conventional memory, shown through the
// ring of rows in video memory (platform/common/pc_canvas.h); with DRIFT /VGA, or
// without the memory for it, colour text video memory itself at B800h, the 32 KB a
// VGA shows. The stores reach either through FS at CanvasSegment; the rows past
// conventional memory, in extended memory, through the cache of their bands.

#include "platform/canvas.h"

#include "platform/common/pc_canvas.h"
#include "platform/common/vga_canvas.h"
#include "platform/display.h"
#include "platform/dos/real_mode.h"

CanvasShape Canvas;
uint16_t CanvasSegment;
uint32_t CanvasDirectBytes;
bool VgaCanvasOnly;

void UseVideoMemoryCanvas() {
    ShapeVgaCanvas(VgaWindowBytes);
    CanvasSegment = ColourTextSegment;
    CanvasDirectBytes = Canvas.ShownBytes;
}

void OpenCanvas(uint16_t columns) {
    if (!VgaCanvasOnly && OpenPcCanvas(columns)) {
        CanvasSegment = PcCanvasSegment();
        CanvasDirectBytes = PcXms.Start;
        return;
    }
    UseVideoMemoryCanvas();
    Canvas.Reduced = !VgaCanvasOnly;  // for want of the memory
}

void CloseCanvas() {
    ClosePcCanvas();
    UseVideoMemoryCanvas();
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

uint8_t CanvasPanning(uint8_t dots) { return PcPanning(dots, Canvas.DotsPerColumn); }

void StoreCachedCell(uint32_t offset, uint16_t cell) {
    uint8_t character = static_cast<uint8_t>(cell);
    StoreCachedRun(offset, &character, 1, static_cast<uint8_t>(cell >> 8));
}

void StoreCachedRun(uint32_t offset, const uint8_t* characters, uint16_t count, uint8_t attribute) {
    if (offset >= Canvas.ShownBytes) return;
    uint16_t at, room;
    uint16_t segment = XmsCacheSegment(offset, at, room);
    StoreRunAt(segment, at, characters, count, attribute);
}

// A fill may be longer than a segment: it goes in parts of at most 32 KB, each from
// a segment of its own, and past the rows in conventional memory a band at a time.
void FillFarCells(uint32_t offset, uint32_t cells, uint16_t cell) {
    const uint32_t PartCells = 0x4000;
    while (cells > 0 && offset < Canvas.ShownBytes) {
        uint32_t part = cells < PartCells ? cells : PartCells;
        uint16_t segment, at;
        if (offset < CanvasDirectBytes) {
            segment = CanvasParagraph(offset);
            at = offset & 15;
            uint32_t left = (CanvasDirectBytes - offset) / 2;
            if (part > left) part = left;
        } else {
            uint16_t room;
            segment = XmsCacheSegment(offset, at, room);
            if (part > room / 2u) part = room / 2u;
        }
        uint32_t to = at, left = part;
        asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep stosw\n\tpopw %%es"
                     : "+D"(to), "+c"(left)
                     : "a"(cell), "r"(segment)
                     : "memory");
        offset += 2 * part;
        cells -= part;
    }
}
