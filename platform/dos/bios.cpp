// The video BIOS's cursor, screen size and scrolling, and the keyboard BIOS.

#include "../machine.h"

#include "real_mode.h"

const uint16_t BiosColumnsOffset = 0x004A;  // word: character columns on the screen
const uint16_t BiosRowsOffset = 0x0084;     // byte: character rows less one (EGA and later)

void BiosGetCursor(uint8_t& column, uint8_t& row) {
    CallRegisters r = NewCall(0x03);  // BH = 0: page 0
    CallVideoBios(&r);
    column = LowByte(r.Edx);
    row = HighByte(r.Edx);
}

void BiosSetCursor(uint8_t column, uint8_t row) {
    CallRegisters r = NewCall(0x02);
    r.Edx = static_cast<uint32_t>((row << 8) | column);
    CallVideoBios(&r);
}

uint8_t BiosAttributeAtCursor() {
    CallRegisters r = NewCall(0x08);
    CallVideoBios(&r);
    return HighByte(r.Eax);
}

uint8_t BiosScreenColumns() { return LoadFarByte(BiosDataSegment, BiosColumnsOffset); }

uint8_t BiosScreenRows() { return static_cast<uint8_t>(LoadFarByte(BiosDataSegment, BiosRowsOffset) + 1); }

void BiosScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
    CallRegisters r = NewCall(0x06, lines);
    r.Ebx = static_cast<uint32_t>(attribute << 8);
    r.Ecx = static_cast<uint32_t>((top << 8) | left);
    r.Edx = static_cast<uint32_t>((bottom << 8) | right);
    CallVideoBios(&r);
}

bool BiosKeyAvailable() {
    CallRegisters r = NewCall(0x01);
    CallKeyboardBios(&r);
    return (r.Flags & ZeroFlag) == 0;
}

uint16_t BiosReadKey() {
    CallRegisters r = NewCall(0x00);
    CallKeyboardBios(&r);
    return Word(r.Eax);
}

bool BreakRequested() { return BreakPressed != 0; }
