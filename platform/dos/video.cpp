// The colour text display of a VGA: video memory at B800h, the video BIOS and the
// I/O ports.

#include "../display.h"

#include "real_mode.h"

// A VGA in colour text mode maps only B800:0000-7FFF; the rest of the 64 KB the
// system addresses is dropped on store and reads as 0, so that nothing behind the
// window (an upper memory block, another adapter) is ever touched.
static bool Mapped(uint16_t segment, uint16_t offset) { return segment == ColourTextSegment && InVgaWindow(offset); }

void StoreVideoByte(uint16_t segment, uint16_t offset, uint8_t value) {
    if (Mapped(segment, offset)) StoreFarByte(segment, offset, value);
}

uint8_t LoadVideoByte(uint16_t segment, uint16_t offset) {
    return Mapped(segment, offset) ? LoadFarByte(segment, offset) : 0;
}

// Bit 7 of the mode the BIOS reports only tells that the last mode set kept video
// memory; it is not part of the mode number.
uint8_t GetVideoMode() {
    CallRegisters r = NewCall(0x0F);
    CallVideoBios(&r);
    return LowByte(r.Eax) & 0x7F;
}

void SetVideoMode(uint8_t mode) {
    CallRegisters r = NewCall(0x00, mode);
    CallVideoBios(&r);
}

void SetCursorShape(uint8_t start, uint8_t end) {
    CallRegisters r = NewCall(0x01);
    r.Ecx = static_cast<uint32_t>((start << 8) | end);
    CallVideoBios(&r);
}

void SetBlinking(bool blink) {
    CallRegisters r = NewCall(0x10, 0x03);
    r.Ebx = blink ? 1 : 0;
    CallVideoBios(&r);
}

// The monitor shows pixels as it does; nothing to set.
void ShowPixelAspect(bool) {}

uint8_t ReadPortByte(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void WritePortByte(uint16_t port, uint8_t value) { asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port)); }

void WritePortWord(uint16_t port, uint16_t value) { asm volatile("outw %0, %w1" : : "a"(value), "Nd"(port)); }
