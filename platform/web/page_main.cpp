// The web page's machine: the system over the emulated PC, the page's clock and
// keyboard (page_clock.cpp) and the disk over the bytes the page hands in
// (byte_disk.cpp). The page makes a fresh machine for every picture (a new
// instance of the module: the system as it starts, its memory as large as that
// picture needs), hands it the file, and calls PageStart, which runs the program
// on that one file until Esc. Between frames the page calls PageDrawFrame, which
// draws the display as the window does.

#include <emscripten.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/emulated/pc.h"
#include "platform/host/window/sdl_view.h"
#include "platform/program.h"
#include "platform/vga_text/cp437.h"
#include "platform/web/byte_disk.h"
#include "platform/web/page_clock.h"
#include "platform/web/page_record.h"

static struct {
    uint8_t* File;
    uint32_t FileLength;
    VgaFont Fonts[2];  // the VGA's own, in 8-dot and 9-dot cells
    WindowView Shown, Next;
    bool Drawn;
    std::vector<uint32_t> Pixels;  // RGBA, as the page's canvas takes them
    uint32_t Width, Height, ShownHeight;
    char Text[4 * 64 + 1];
} Web;

extern "C" {

// Room for the page's file of length bytes, which the page fills before PageStart.
EMSCRIPTEN_KEEPALIVE uint8_t* PageFileBuffer(uint32_t length) {
    free(Web.File);
    Web.File = static_cast<uint8_t*>(malloc(length ? length : 1));
    Web.FileLength = Web.File ? length : 0;
    return Web.File;
}

// Runs the system on the file, its extension given, with a view of at most width
// by height pixels; returns only to the page's frames.
EMSCRIPTEN_KEEPALIVE void PageStart(const char* extension, uint32_t width, uint32_t height) {
    std::string unused;
    LoadVgaFont(8, Web.Fonts[0], unused);
    LoadVgaFont(9, Web.Fonts[1], unused);
    HoldPictureBytes(Web.File, Web.FileLength, extension);
    ResetEmulatedPc(false);
    ChooseCanvas(CanvasKind::Full);
    SetFullCanvasPixelView(static_cast<uint16_t>(width < 65535 ? width : 65535),
                           static_cast<uint16_t>(height < 65535 ? height : 65535), 0, 0);
    ProgramEntry();
}

EMSCRIPTEN_KEEPALIVE void PageKeyPressed(uint32_t biosKey) { PageKey(static_cast<uint16_t>(biosKey)); }

// Draws the frame when it looks different from the last one drawn: 1 then, and
// PagePixels holds it; 0 when the page's canvas can stay as it is.
EMSCRIPTEN_KEEPALIVE int PageDrawFrame(double milliseconds) {
    PageOrigin origin = PageDisplayOrigin();
    TakeWindowView(Web.Next, origin.StartCell, origin.RowScan, origin.Panning, PageBlinkVisible(milliseconds), 0);
    if (Web.Drawn && LookSame(Web.Shown, Web.Next)) return 0;
    std::swap(Web.Shown, Web.Next);
    Web.Drawn = true;
    PixelSize size = ViewPixels(Web.Shown);
    Web.Width = static_cast<uint32_t>(size.Width);
    Web.Height = static_cast<uint32_t>(size.Height);
    Web.ShownHeight = ShownSize(size, 1, Web.Shown.Dots, Web.Shown.Stretched).Height;
    Web.Pixels.resize(static_cast<size_t>(Web.Width) * Web.Height);
    const VgaFont& font = Web.Fonts[Web.Shown.Dots == 8 ? 0 : 1];
    DrawWindowView(Web.Shown, font, Web.Pixels.data(), Web.Width);
    // 0xRRGGBB words to the bytes R, G, B, A.
    for (uint32_t& pixel : Web.Pixels) {
        pixel = 0xFF000000u | (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE uint32_t* PagePixels() { return Web.Pixels.data(); }
EMSCRIPTEN_KEEPALIVE uint32_t PageWidth() { return Web.Width; }
EMSCRIPTEN_KEEPALIVE uint32_t PageHeight() { return Web.Height; }
// The pixel columns of the frame's cells: 8 or 9.
EMSCRIPTEN_KEEPALIVE uint32_t PageCellDots() { return Web.Shown.Dots; }
// The height the frame is shown at: as drawn, or as a 4:3 screen showed it.
EMSCRIPTEN_KEEPALIVE uint32_t PageShownHeight() { return Web.ShownHeight; }

// Where the view stands: scan lines from the picture's top, pixel columns from its
// left edge; 0 while no picture is shown.
EMSCRIPTEN_KEEPALIVE uint32_t PageScanLine() {
    if (!FullCanvasShown()) return 0;
    PageOrigin origin = PageDisplayOrigin();
    return origin.StartCell / Canvas.Columns * Canvas.RowScanLines + origin.RowScan;
}
EMSCRIPTEN_KEEPALIVE uint32_t PageDotColumn() {
    if (!FullCanvasShown()) return 0;
    PageOrigin origin = PageDisplayOrigin();
    return origin.StartCell % Canvas.Columns * Canvas.DotsPerColumn + origin.Panning;
}
EMSCRIPTEN_KEEPALIVE uint32_t PageFrameCount() { return PageFrame(); }
EMSCRIPTEN_KEEPALIVE int PageShowing() { return FullCanvasShown() && PageAwaitsFrame(); }
EMSCRIPTEN_KEEPALIVE uint32_t PageKeyCount() { return PageKeysTaken(); }
EMSCRIPTEN_KEEPALIVE uint32_t PageKeyFrameAt(uint32_t index) { return PageKeyFrame(index); }
EMSCRIPTEN_KEEPALIVE uint32_t PageKeyAt(uint32_t index) { return PageKeyTaken(index); }
// The picture's rows and columns as the canvas holds them; 0 while none is shown.
EMSCRIPTEN_KEEPALIVE uint32_t PageColumns() { return FullCanvasShown() ? Canvas.Columns : 0; }

// A field of the file's SAUCE record (page_record.h) as UTF-8; "" where it has none.
EMSCRIPTEN_KEEPALIVE const char* PageRecordText(uint32_t field) {
    PageRecordField found = RecordField(Web.File, Web.FileLength, field);
    char* out = Web.Text;
    for (uint8_t i = 0; i < found.Length; i++) {
        uint16_t c = found.Bytes[i] == 0 ? ' ' : Cp437ToUnicode[found.Bytes[i]];
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | c >> 6);
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | c >> 12);
            *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *out = 0;
    return Web.Text;
}
}
