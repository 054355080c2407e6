// The PC's canvas: colour text video memory, reached through FS at CanvasSegment.

#include "platform/canvas.h"

#include "platform/common/vga_canvas.h"
#include "platform/display.h"

CanvasShape Canvas;
uint16_t CanvasSegment;

void OpenCanvas(uint16_t) {
    ShapeVgaCanvas(VgaWindowBytes);
    CanvasSegment = ColourTextSegment;
}

void CloseCanvas() {}
