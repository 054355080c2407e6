#include "platform/common/vga_canvas.h"

#include "platform/canvas.h"
#include "platform/display.h"
#include "platform/machine.h"

// The rows the screen shows follow the text mode's cells: 25 of 16 scan lines, 50
// of 8 after an 8-line font, as many as the mode's scan lines hold of a picture's
// own font.
static uint8_t ShownCellHeight() {
    uint8_t height = BiosCellHeight();
    return height == 0 || height > 32 ? static_cast<uint8_t>(ScanLinesPerRow) : height;
}

static uint16_t ShownRows(uint8_t cellHeight) {
    uint8_t choice = BiosScanLines();
    uint16_t scanLines = choice == ScanLines200 ? 200 : choice == ScanLines350 ? 350 : 400;
    uint16_t rows = static_cast<uint16_t>(scanLines / cellHeight);
    if (rows == 0) return 1;
    return rows > VgaPictureRowLimit ? VgaPictureRowLimit : rows;
}

void ShapeVgaCanvas(uint32_t shownBytes) {
    Canvas.Columns = VgaTextColumns;
    Canvas.RowLimit = VgaPictureRowLimit;
    Canvas.PositionMask = 0xFF;
    Canvas.OffsetMask = 0xFFFF;
    Canvas.ShownBytes = shownBytes;
    Canvas.ByteLimit = 0;
    Canvas.ViewColumns = VgaTextColumns;
    Canvas.RowScanLines = ShownCellHeight();
    Canvas.ViewRows = ShownRows(Canvas.RowScanLines);
    Canvas.DotsPerColumn = VgaCellDots;
    Canvas.StartHighRegister = 0;
    Canvas.Colours = false;
    Canvas.WholePicture = false;
    Canvas.Reduced = false;
    Canvas.MemoryBound = false;
}
