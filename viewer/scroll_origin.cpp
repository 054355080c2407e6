// Moving the display start. The start address (in cells) is latched by the CRT
// controller at the start of a frame, the preset row scan at once; so the address
// is written before the vertical retrace and the row scan during it, and the view
// moves in one piece. A canvas wider than the view also moves by pixel columns:
// whole cells through the start address, the rest through the attribute
// controller's horizontal panning, written in the retrace too. Then what the
// machine left of the screen's copy for the retrace, where the last screen showed.

#include "viewer/viewer.h"

#include "platform/canvas.h"
#include "platform/display.h"

static void WriteCrtc(uint8_t index, uint8_t value) {
    WritePortWord(CrtcIndexPort, static_cast<uint16_t>((value << 8) | index));
}

void SetScrollOrigin(uint32_t scanLine, uint16_t dot) {
    uint32_t startCell =
        CanvasViewStart(scanLine / Canvas.RowScanLines, static_cast<uint16_t>(dot / Canvas.DotsPerColumn));
    WriteCrtc(CrtcStartAddressHigh, static_cast<uint8_t>(startCell >> 8));
    WriteCrtc(CrtcStartAddressLow, static_cast<uint8_t>(startCell));
    if (Canvas.StartHighRegister != 0) WriteCrtc(Canvas.StartHighRegister, static_cast<uint8_t>(startCell >> 16));
    while ((ReadPortByte(InputStatusPort) & VerticalRetraceBit) == 0) {
    }
    // Bits 5-7 (byte panning, top bit) stay 0.
    WriteCrtc(CrtcPresetRowScan, static_cast<uint8_t>(scanLine % Canvas.RowScanLines));
    // The poll that saw the retrace put the attribute controller at its index.
    if (Canvas.Columns > Canvas.ViewColumns) {
        WritePortByte(AttributeControllerPort, AttributePaletteOn | AttributePelPanning);
        WritePortByte(AttributeControllerPort, CanvasPanning(static_cast<uint8_t>(dot % Canvas.DotsPerColumn)));
    }
    FinishCanvasView();
    while ((ReadPortByte(InputStatusPort) & VerticalRetraceBit) != 0) {
    }
}
