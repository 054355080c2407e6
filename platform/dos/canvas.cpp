// The PC's canvas: the whole picture in conventional memory, shown through the
// ring of rows in video memory (platform/common/pc_canvas.h); with DRIFT /VGA, or
// without the memory for it, colour text video memory itself at B800h, the 32 KB a
// VGA shows. The stores reach either through FS at CanvasSegment.

#include "platform/canvas.h"

#include "platform/common/pc_canvas.h"
#include "platform/common/vga_canvas.h"
#include "platform/display.h"
#include "platform/dos/real_mode.h"

CanvasShape Canvas;
uint16_t CanvasSegment;
bool VgaCanvasOnly;

void UseVideoMemoryCanvas() {
    ShapeVgaCanvas(VgaWindowBytes);
    CanvasSegment = ColourTextSegment;
}

void OpenCanvas(uint16_t columns) {
    if (!VgaCanvasOnly && OpenPcCanvas(columns)) {
        CanvasSegment = PcCanvasSegment();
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

// A fill may be longer than a segment: it goes in parts of at most 32 KB, each from
// a segment of its own.
void FillFarCells(uint32_t offset, uint32_t cells, uint16_t cell) {
    const uint32_t PartCells = 0x4000;
    while (cells > 0) {
        uint32_t part = cells < PartCells ? cells : PartCells;
        uint32_t at = offset & 15, left = part;
        asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep stosw\n\tpopw %%es"
                     : "+D"(at), "+c"(left)
                     : "a"(cell), "r"(static_cast<uint16_t>(CanvasSegment + (offset >> 4)))
                     : "memory");
        offset += 2 * part;
        cells -= part;
    }
}
