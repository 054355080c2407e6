// The VGA's switch between 720- and 640-pixel text modes: 9- or 8-pixel cells. The
// dot clock (28 or 25 MHz) is chosen in the miscellaneous output register while the
// sequencer is held in synchronous reset, together with its clocking mode; the
// horizontal panning then follows, since 9-pixel cells count it from 8.

#include "platform/display.h"

const uint8_t DotClockBits = 0x0C;   // miscellaneous output bits 2-3
const uint8_t DotClock28MHz = 0x04;  // 720 pixels a line
const uint8_t EightDotCells = 0x01;  // clocking mode bit 0
const uint8_t SequencerHeld = 0x01;  // synchronous reset
const uint8_t SequencerRunning = 0x03;
const uint8_t NoPanning9Dots = 8;  // the panning of 9-pixel cells that shifts nothing

static void WriteSequencer(uint8_t index, uint8_t value) {
    WritePortWord(SequencerIndexPort, static_cast<uint16_t>((value << 8) | index));
}

void SetCellWidth(uint8_t dots) {
    bool eight = dots == 8;
    uint8_t misc = static_cast<uint8_t>(ReadPortByte(MiscOutputReadPort) & ~DotClockBits);
    WritePortByte(SequencerIndexPort, SequencerClockingMode);
    uint8_t clocking = static_cast<uint8_t>(ReadPortByte(SequencerIndexPort + 1) & ~EightDotCells);
    WriteSequencer(SequencerReset, SequencerHeld);
    WriteSequencer(SequencerClockingMode, eight ? clocking | EightDotCells : clocking);
    WritePortByte(MiscOutputWritePort, eight ? misc : misc | DotClock28MHz);
    WriteSequencer(SequencerReset, SequencerRunning);
    ReadPortByte(InputStatusPort);  // the attribute controller to its index
    WritePortByte(AttributeControllerPort, AttributePaletteOn | AttributePelPanning);
    WritePortByte(AttributeControllerPort, eight ? 0 : NoPanning9Dots);
}
