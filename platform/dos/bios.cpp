// The video BIOS's cursor, screen size and scrolling, and the keyboard BIOS.

#include "platform/machine.h"

#include "platform/dos/real_mode.h"

const uint16_t BiosColumnsOffset = 0x004A;       // word: character columns on the screen
const uint16_t BiosRowsOffset = 0x0084;          // byte: character rows less one (EGA and later)
const uint16_t BiosCellHeightOffset = 0x0085;    // word: scan lines of a character row (EGA and later)
const uint16_t BiosVideoOptionsOffset = 0x0089;  // byte: a VGA's mode set options
const uint8_t Options200Lines = 0x80;            // bit 7: text modes get 200 scan lines
const uint8_t Options400Lines = 0x10;            // bit 4: 400; neither: 350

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

uint8_t BiosCellHeight() { return LoadFarByte(BiosDataSegment, BiosCellHeightOffset); }

uint8_t BiosScanLines() {
    uint8_t options = LoadFarByte(BiosDataSegment, BiosVideoOptionsOffset);
    if (options & Options200Lines) return ScanLines200;
    return (options & Options400Lines) ? ScanLines400 : ScanLines350;
}

void BiosSelectScanLines(uint8_t choice) {
    CallRegisters r = NewCall(0x12, choice);
    r.Ebx = 0x30;
    CallVideoBios(&r);
}

// The font functions for text modes: AL 11h the 14-line font, 12h the 8-line one,
// 14h the 16-line one, each into block 0 with the rows recomputed.
void BiosLoadRomFont(uint8_t cellHeight) {
    uint8_t function = cellHeight == 14 ? 0x11 : cellHeight == 8 ? 0x12 : cellHeight == 16 ? 0x14 : 0;
    if (function == 0) return;
    CallRegisters r = NewCall(0x11, function);
    CallVideoBios(&r);
}

// The tables these calls take lie in the data segment, which ES holds: their
// offsets are the pointers themselves (small model).
static uint16_t DataOffset(const uint8_t* bytes) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(bytes)); }

void BiosLoadUserFont(uint8_t block, uint16_t first, uint16_t count, uint8_t height, const uint8_t* bits) {
    CallRegisters r = NewCall(0x11, 0x10);
    r.Ebx = static_cast<uint32_t>((height << 8) | block);
    r.Ecx = count;
    r.Edx = first;
    r.Bp = DataOffset(bits);
    CallVideoBios(&r);
}

void BiosSelectCharacterMaps(uint8_t maps) {
    CallRegisters r = NewCall(0x11, 0x03);
    r.Ebx = maps;
    CallVideoBios(&r);
}

void BiosSetDacColours(uint8_t first, uint16_t count, const uint8_t* rgb) {
    CallRegisters r = NewCall(0x10, 0x12);
    r.Ebx = first;
    r.Ecx = count;
    r.Edx = DataOffset(rgb);
    CallVideoBios(&r);
}

void BiosReadDacColours(uint8_t first, uint16_t count, uint8_t* rgb) {
    CallRegisters r = NewCall(0x10, 0x17);
    r.Ebx = first;
    r.Ecx = count;
    r.Edx = DataOffset(rgb);
    CallVideoBios(&r);
}

void BiosSetPaletteRegisters(const uint8_t registers[PaletteRegisterBytes]) {
    CallRegisters r = NewCall(0x10, 0x02);
    r.Edx = DataOffset(registers);
    CallVideoBios(&r);
}

void BiosReadPaletteRegisters(uint8_t registers[PaletteRegisterBytes]) {
    CallRegisters r = NewCall(0x10, 0x09);
    r.Edx = DataOffset(registers);
    CallVideoBios(&r);
}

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

// The PC's program takes no mouse.
void ClickedCell(uint8_t& column, uint8_t& row) {
    column = 0;
    row = 0;
}
