#include "platform/common/vga_canvas.h"

#include "platform/canvas.h"
#include "platform/display.h"

void ShapeVgaCanvas(uint32_t shownBytes) {
    Canvas.Columns = VgaTextColumns;
    Canvas.RowLimit = VgaPictureRowLimit;
    Canvas.PositionMask = 0xFF;
    Canvas.OffsetMask = 0xFFFF;
    Canvas.ShownBytes = shownBytes;
    Canvas.ByteLimit = 0;
    Canvas.ViewColumns = VgaTextColumns;
    Canvas.ViewRows = VgaTextRows;
    Canvas.DotsPerColumn = VgaCellDots;
    Canvas.RowScanLines = ScanLinesPerRow;
    Canvas.StartHighRegister = 0;
    Canvas.Colours = false;
    Canvas.WholePicture = false;
    Canvas.Reduced = false;
}
