// The console layer: colours, cursor and text output over the BIOS cursor and the
// first rows of video memory, written directly, as fast text output on a PC is.

#include "platform/console.h"

#include "platform/common/console_internal.h"
#include "platform/common/vga_canvas.h"
#include "platform/control_bytes.h"
#include "platform/display.h"
#include "platform/dos_files.h"
#include "platform/machine.h"
#include "platform/speaker.h"

uint8_t CurrentAttribute;

// 40 columns, 43 or 50 rows, 14-line cells, monochrome text and graphics all give
// way to mode 3 with 16-line rows, the screen the browser and the glide are made for.
static bool ShowsColourText() {
    return GetVideoMode() == ColourTextMode && BiosScreenColumns() == VgaTextColumns &&
           BiosScreenRows() == VgaTextRows && BiosCellHeight() == ScanLinesPerRow;
}

void StartConsole() {
    if (!ShowsColourText()) {
        BiosSelectScanLines(ScanLines400);
        SetVideoMode(ColourTextMode);
    }
    CurrentAttribute = BiosAttributeAtCursor() & 0x7F;
}

void SetForeground(uint8_t v) {
    if (v & 0xF0) v = (v & 0x0F) | 0x80;
    CurrentAttribute = (CurrentAttribute & 0x70) | v;
}

void SetBackground(uint8_t v) { CurrentAttribute = (CurrentAttribute & 0x8F) | ((v & 7) << 4); }

void ClearIntensity() { CurrentAttribute &= 0xF7; }

void SetIntensity() { CurrentAttribute |= 0x08; }

void MoveConsoleCursor(uint8_t column, uint8_t row) {
    if (column < 1 || column > BiosScreenColumns()) return;
    if (row < 1 || row > BiosScreenRows()) return;
    BiosSetCursor(column - 1, row - 1);
}

void WriteConsoleBytes(TextRef text, bool glyphsOnly) {
    uint8_t columns = BiosScreenColumns();
    uint8_t rows = BiosScreenRows();
    uint8_t column, row;
    BiosGetCursor(column, row);
    for (uint8_t i = 0; i < text.Length; i++) {
        uint8_t b = text.Chars[i];
        if (!glyphsOnly && b == Bell) {
            RingBell();
        } else if (!glyphsOnly && b == Backspace) {
            if (column > 0) column--;
        } else if (!glyphsOnly && b == CarriageReturn) {
            column = 0;
        } else if (!glyphsOnly && b == LineFeed) {
            row++;
        } else {
            uint16_t offset = static_cast<uint16_t>((row * columns + column) * 2);
            StoreVideoByte(ColourTextSegment, offset, b);
            StoreVideoByte(ColourTextSegment, offset + 1, CurrentAttribute);
            if (++column >= columns) {
                column = 0;
                row++;
            }
        }
        if (row >= rows) {
            BiosScrollUp(1, CurrentAttribute, 0, 0, rows - 1, columns - 1);
            row = rows - 1;
        }
    }
    BiosSetCursor(column, row);
}

void WriteConsoleText(TextRef text) {
    if (BreakRequested()) EndAfterBreak();
    if (IoErrorPending()) return;
    WriteConsoleBytes(text, false);
}

void WriteConsoleGlyphs(TextRef text) {
    if (BreakRequested()) EndAfterBreak();
    if (IoErrorPending()) return;
    WriteConsoleBytes(text, true);
}

void ClearConsoleWindow() {
    BiosScrollUp(0, CurrentAttribute, 0, 0, BiosScreenRows() - 1, BiosScreenColumns() - 1);
    BiosSetCursor(0, 0);
}
