/*
 * Copies what the emulated screen shows into a WindowView, and draws and sizes the window's
 * picture from that copy. TakeWindowView fills the view from the full canvas or from video memory;
 * LookSame can then tell whether it differs from another view, and DrawWindowView paints it into a
 * buffer of ViewPixels size. Drawing reads the cells from the copy, so a view must have been taken
 * before it is compared or drawn. The functions at the end are plain arithmetic on sizes and keep
 * no state.
 */
#include "platform/host/window/sdl_view.h"

#include <string.h>

#include <algorithm>

#include "platform/canvas.h"
#include "platform/display.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/emulated/pc.h"
#include "platform/vga_text/text_screen.h"

// Rows copied beyond the view: the one a row scan pulls in, and one more, as the
// preset row scan register counts up to 31 lines.
const uint32_t RowsPulledIn = 2;

// Any width but 8 counts as 9, 0 included, so a view's Dots can be used as a divisor.
static uint8_t DrawnDots(uint8_t dots) { return dots == 8 ? 8 : 9; }

// Clears the copy as well as sizing it: the callers skip cells they have nothing for and rely on
// the zeros, which show black. An 80x25 view gets 81 x 27 cells, 4374 bytes.
static void MakeRoom(WindowView& view, uint32_t columns, uint32_t rows) {
    view.Columns = columns;
    view.Rows = rows;
    view.CopyColumns = columns + 1;
    view.CopyRows = rows + RowsPulledIn;
    view.Cells.assign(static_cast<size_t>(view.CopyColumns) * view.CopyRows * 2, 0);
}

// The full canvas from the display start on, row after row of Canvas.Columns cells.
static void TakeFullCanvas(WindowView& view, uint32_t startCell, uint8_t panning) {
    const CanvasShape shape = Canvas;
    // A canvas without a size counts as one cell, which keeps the division by columns below
    // defined.
    uint32_t columns = shape.Columns ? shape.Columns : 1;
    MakeRoom(view, shape.ViewColumns ? shape.ViewColumns : 1, shape.ViewRows ? shape.ViewRows : 1);
    view.Colours.assign(view.Cells.size(), 0);
    view.Dots = DrawnDots(shape.DotsPerColumn);
    // The remainder stays below one cell's width, as the copy has only one spare column to pull
    // in. Needs Columns and Dots set above.
    view.Panning = columns > view.Columns ? panning % view.Dots : 0;
    // With 160 columns, a start cell of 330 is row 2, column 10.
    uint64_t firstRow = startCell / columns, firstColumn = startCell % columns;
    for (uint32_t r = 0; r < view.CopyRows; r++) {
        // Stopping at the picture's right end keeps the start of the next row from showing up
        // beside this one.
        for (uint32_t c = 0; c < view.CopyColumns && firstColumn + c < columns; c++) {
            uint64_t offset = ((firstRow + r) * columns + firstColumn + c) * 2;
            // Offsets only grow along a row, so the rest of the row is past the end too.
            if (offset >= shape.ShownBytes) break;
            size_t to = (static_cast<size_t>(r) * view.CopyColumns + c) * 2;
            view.Cells[to] = CanvasCells[offset];
            view.Cells[to + 1] = CanvasCells[offset + 1];
            if (CanvasColourCells) {
                view.Colours[to] = CanvasColourCells[offset];
                view.Colours[to + 1] = CanvasColourCells[offset + 1];
            }
        }
    }
}

// Video memory from the display start on, 80 cells a row (or as many as the text
// screen has), wrapping at 64 KB. Cells
// past the 32 KB that a standard VGA maps show black, as the emulated VGA reads them
// as 0.
static void TakeVideoMemory(WindowView& view, uint32_t startCell, uint8_t forcedDots) {
    uint32_t columns = ShownTextColumns();
    MakeRoom(view, columns, ShownTextRows());
    // Empty Colours make DrawWindowView pass a null pointer for them.
    view.Colours.clear();
    view.Dots = DrawnDots(forcedDots ? forcedDots : CellDots());
    view.Panning = 0;
    uint32_t backed = Pc.FullVideoMemory ? 65536 : VgaWindowBytes;
    for (uint32_t r = 0; r < view.CopyRows; r++) {
        // The spare column stays black; with a panning of 0 it does not come into view.
        for (uint32_t c = 0; c < columns; c++) {
            // The cast to 16 bits does the wrapping: cell 32770 is byte 65540, which becomes 4.
            uint16_t offset = static_cast<uint16_t>((startCell + r * columns + c) * 2);
            // Not a break: a later cell of the same row may wrap round to offset 0 and be backed
            // again.
            if (offset >= backed) continue;
            size_t to = (static_cast<size_t>(r) * view.CopyColumns + c) * 2;
            view.Cells[to] = Pc.VideoMemory[offset];
            view.Cells[to + 1] = Pc.VideoMemory[offset + 1];
        }
    }
}

void TakeWindowView(WindowView& view, uint32_t startCell, uint8_t rowScan, uint8_t panning, bool blinkVisible,
                    uint8_t forcedDots) {
    view.FullCanvas = FullCanvasShown();
    if (view.FullCanvas) TakeFullCanvas(view, startCell, panning);
    else TakeVideoMemory(view, startCell, forcedDots);
    // Keeps 0 to 31, the range for which RowsPulledIn leaves enough rows.
    view.RowScan = rowScan & 0x1F;
    view.NonBlink = !PcBlinking();
    view.Stretched = Pc.PixelsStretched;
    view.OwnLook = view.FullCanvas && !IsVgaLook(Pc.Look);
    // Without a look of its own the view keeps whatever Look it held before, so Look may be read
    // only when OwnLook is set.
    if (view.OwnLook) view.Look = Pc.Look;
    view.RowLines = ScanLinesPerRow;
    if (view.OwnLook) view.RowLines = Pc.Look.OwnFont ? Pc.Look.GlyphHeight : BuiltInFontHeight(Pc.Look.Font);
    view.AnyBlinking = false;
    // Attributes are the odd bytes, and bit 7 means blinking only while NonBlink is off. The spare
    // rows and column are searched too.
    for (size_t i = 1; i < view.Cells.size() && !view.NonBlink; i += 2) {
        if (view.Cells[i] & 0x80) {
            view.AnyBlinking = true;
            break;
        }
    }
    uint8_t attribute;
    std::string status = ViewStatusShown(attribute);
    view.Status.clear();
    // Pads the line with spaces to the view's width, or cuts it there. An empty status leaves
    // Status empty, and attribute is then not used.
    for (uint32_t c = 0; c < view.Columns && !status.empty(); c++) {
        view.Status.push_back(c < status.size() ? static_cast<uint8_t>(status[c]) : ' ');
        view.Status.push_back(attribute);
    }
    // The phase counts only where something blinks, so that a still picture is not
    // drawn again twice a second.
    view.BlinkVisible = view.AnyBlinking ? blinkVisible : true;
}

// A field that starts to affect the drawing must be compared here too, or a change in it goes
// unnoticed. Look counts only with OwnLook, as it may be left over from an earlier frame.
bool LookSame(const WindowView& a, const WindowView& b) {
    return a.FullCanvas == b.FullCanvas && a.Columns == b.Columns && a.Rows == b.Rows && a.Dots == b.Dots &&
           a.RowScan == b.RowScan && a.Panning == b.Panning && a.NonBlink == b.NonBlink &&
           a.BlinkVisible == b.BlinkVisible && a.Stretched == b.Stretched && a.Cells == b.Cells &&
           a.Colours == b.Colours && a.Status == b.Status && a.RowLines == b.RowLines && a.OwnLook == b.OwnLook &&
           (!a.OwnLook || memcmp(&a.Look, &b.Look, sizeof a.Look) == 0);
}

// 80x25 cells of 9 dots and 16 lines make 720x400.
PixelSize ViewPixels(const WindowView& view) {
    return PixelSize{static_cast<int>(view.Columns * view.Dots), static_cast<int>(view.Rows * view.RowLines)};
}

// The font and colours of a picture's own look, made again only when the look or
// the cell width changes (the window draws on one thread).
struct LookDrawn {
    // False until DrawnLook first runs, as its static starts zeroed.
    bool Made;
    uint8_t Dots;
    PictureLookState Look;
    VgaFont Font;
    uint32_t Colours[16];
};

// Holds one look at a time: the reference returned shows the new look after a call with another
// one.
static const LookDrawn& DrawnLook(const WindowView& view) {
    static LookDrawn drawn;
    if (!drawn.Made || drawn.Dots != view.Dots || memcmp(&drawn.Look, &view.Look, sizeof view.Look) != 0) {
        drawn.Look = view.Look;
        drawn.Dots = view.Dots;
        PictureVgaFont(view.Look, view.Dots, drawn.Font);
        PictureColours(view.Look, drawn.Colours);
        drawn.Made = true;
    }
    return drawn;
}

void DrawWindowView(const WindowView& view, const VgaFont& vgaFont, uint32_t* pixels, long pitch) {
    const VgaFont* font = &vgaFont;
    CanvasView drawn = {};
    if (view.OwnLook) {
        const LookDrawn& look = DrawnLook(view);
        font = &look.Font;
        drawn.Palette = look.Colours;
    }
    // The copy already begins at the display start, so its rows follow each other at CopyColumns
    // cells and the mask lets no offset wrap. Columns and Rows below give only the visible part.
    drawn.Cells = view.Cells.data();
    drawn.Colours = view.Colours.empty() ? nullptr : view.Colours.data();
    drawn.RowCells = view.CopyColumns;
    drawn.RowWidth = view.CopyColumns;
    drawn.OffsetMask = 0xFFFFFFFF;
    drawn.HeldBytes = static_cast<uint32_t>(view.Cells.size());
    drawn.RowScan = view.RowScan;
    drawn.DotColumn = view.Panning;
    drawn.Rows = view.Rows;
    drawn.Columns = view.Columns;
    drawn.NonBlink = view.NonBlink;
    drawn.BlinkVisible = view.BlinkVisible;
    DrawCanvas(drawn, *font, pixels, pitch);
    uint32_t height = view.Rows * view.RowLines;
    // The height test also protects the subtraction below, which would otherwise place the line
    // above the start of pixels.
    if (view.Status.empty() || height < static_cast<uint32_t>(vgaFont.Height)) return;
    CanvasView status = {};
    status.Cells = view.Status.data();
    status.RowCells = view.Columns;
    status.RowWidth = view.Columns;
    status.OffsetMask = 0xFFFFFFFF;
    status.HeldBytes = static_cast<uint32_t>(view.Status.size());
    status.Rows = 1;
    status.Columns = view.Columns;
    status.NonBlink = true;
    status.BlinkVisible = true;
    DrawCanvas(status, vgaFont, pixels + (height - vgaFont.Height) * pitch, pitch);
}

// ---- sizes ----

int WholeScaleToFit(PixelSize size, PixelSize room) {
    // Avoids dividing by zero for an empty picture.
    if (size.Width <= 0 || size.Height <= 0) return 0;
    // Integer division rounds down: 720x400 in 1920x1080 gives 2 both ways.
    return std::min(room.Width / size.Width, room.Height / size.Height);
}

PixelSize ShownSize(PixelSize pixels, int scale, uint8_t dots, bool stretched) {
    // The height is scaled first and then stretched, so any rounding happens once, on the final
    // height.
    return PixelSize{pixels.Width * scale,
                     static_cast<int>(ShownScanLines(static_cast<uint32_t>(pixels.Height * scale), dots, stretched))};
}

// Tries factors downwards from most, measuring each with ShownSize so that the stretch is
// included. If ShownScanLines leaves the height alone, 720x400 in 1600x900 fails at 3, fits at 2
// as 1440x800, and lands at 80, 50.
ShownRect PlaceInOutput(PixelSize pixels, uint8_t dots, bool stretched, PixelSize output, int most) {
    int scale = std::max(most, 1);
    while (scale > 0) {
        PixelSize shown = ShownSize(pixels, scale, dots, stretched);
        if (shown.Width <= output.Width && shown.Height <= output.Height) break;
        scale--;
    }
    // A scale of 0 means that not even once fitted; the size at 1 is then the base to shrink from.
    PixelSize shown = ShownSize(pixels, scale ? scale : 1, dots, stretched);
    if (scale == 0) {
        // Smaller than once: the largest size of the same shape that fits.
        double factor = std::min(static_cast<double>(output.Width) / shown.Width,
                                 static_cast<double>(output.Height) / shown.Height);
        // At least one pixel each way, however small the output is.
        shown = PixelSize{std::max(1, static_cast<int>(shown.Width * factor)),
                          std::max(1, static_cast<int>(shown.Height * factor))};
    }
    return ShownRect{(output.Width - shown.Width) / 2, (output.Height - shown.Height) / 2, shown.Width, shown.Height};
}

PixelSize WindowSizeFor(PixelSize pixels, uint8_t dots, bool stretched, PixelSize screen, int scale, PixelSize bound) {
    PixelSize shown = ShownSize(pixels, scale, dots, stretched);
    int width = std::max(shown.Width, screen.Width * scale);
    int height = std::max(shown.Height, screen.Height * scale);
    // The bound is raised to the scaled screen first, so the minimum wins where they conflict: a
    // 640x400 screen at scale 2 keeps 1280x800 even with a bound of 1024x768.
    return PixelSize{std::min(width, std::max(bound.Width, screen.Width * scale)),
                     std::min(height, std::max(bound.Height, screen.Height * scale))};
}
