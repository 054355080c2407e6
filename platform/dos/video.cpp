// The colour text display of a VGA: video memory at B800h, the video BIOS and the
// I/O ports.

#include "platform/display.h"

#include "platform/common/pc_canvas.h"
#include "platform/dos/real_mode.h"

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

// Copies and fills store only what the window holds, with the processor's string
// instructions: clearing the window is 8,192 double words, not 65,536 calls.

void CopyToVideo(uint16_t segment, uint16_t offset, const uint8_t* bytes, uint16_t count) {
    if (Mapped(segment, offset) && static_cast<uint32_t>(offset) + count <= VgaWindowBytes) {
        CopyToFar(segment, offset, bytes, count);
        return;
    }
    for (uint16_t i = 0; i < count; i++) StoreVideoByte(segment, static_cast<uint16_t>(offset + i), bytes[i]);
}

// The words from offset from up to offset to (both even, to at most 64 KB), as far
// as the window holds them.
static void FillWindowWords(uint32_t from, uint32_t to, uint16_t word) {
    if (to > VgaWindowBytes) to = VgaWindowBytes;
    if (from >= to) return;
    uint16_t words = static_cast<uint16_t>((to - from) / 2);
    FillFarLongs(ColourTextSegment, static_cast<uint16_t>(from), word * 0x10001UL, static_cast<uint16_t>(words / 2));
    if (words & 1) StoreFarWord(ColourTextSegment, static_cast<uint16_t>(to - 2), word);
}

void FillVideoWords(uint16_t segment, uint16_t offset, uint16_t word, uint16_t count) {
    if (segment != ColourTextSegment) return;
    if (offset & 1) {
        // Words that begin at odd offsets straddle two cells: byte by byte.
        for (uint16_t i = 0; i < count; i++) {
            uint16_t at = static_cast<uint16_t>(offset + 2 * i);
            StoreVideoByte(segment, at, static_cast<uint8_t>(word));
            StoreVideoByte(segment, static_cast<uint16_t>(at + 1), static_cast<uint8_t>(word >> 8));
        }
        return;
    }
    const uint32_t Wrap = 0x10000;
    uint32_t to = offset + 2UL * count;
    FillWindowWords(offset, to < Wrap ? to : Wrap, word);
    if (to > Wrap) FillWindowWords(0, to - Wrap < Wrap ? to - Wrap : Wrap, word);
}

// From conventional memory to video memory, both segments loaded for one movsw
// string; DS and ES are put back before the statement ends.
void CopyFarToVideo(uint16_t segment, uint16_t offset, uint16_t videoOffset, uint16_t count) {
    uint32_t from = offset, to = videoOffset, words = count / 2;
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movw %w3, %%es\n\t"
        "movw %w4, %%ds\n\t"
        "rep movsw\n\t"
        "popw %%es\n\t"
        "popw %%ds"
        : "+S"(from), "+D"(to), "+c"(words)
        : "r"(ColourTextSegment), "r"(segment)
        : "memory");
}

// 64 KB at a time, each from a segment of its own.
void ClearFarParagraphs(uint16_t segment, uint32_t paragraphs) {
    const uint16_t PartParagraphs = 0x0800;  // 32 KB
    while (paragraphs > 0) {
        uint16_t part = paragraphs < PartParagraphs ? static_cast<uint16_t>(paragraphs) : PartParagraphs;
        FillFarLongs(segment, 0, 0, static_cast<uint16_t>(part * 4));
        segment = static_cast<uint16_t>(segment + part);
        paragraphs -= part;
    }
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

void NamePictureShown(TextRef, TextRef) {}
void LabelCells(uint8_t, uint8_t, uint8_t, TextRef) {}

// The status line in video memory over the last row the display shows whole (the
// 25th from the display start, whatever the row scan), the cells under it kept
// and put back when it goes or moves, unless the picture has drawn them anew.
static struct {
    uint8_t Covered[BytesPerRow];
    uint16_t Offset;
    uint8_t Attribute;
    bool Drawn;
} ViewStatus;

static uint8_t ReadCrtc(uint8_t index) {
    WritePortByte(CrtcIndexPort, index);
    return ReadPortByte(CrtcDataPort);
}

void ShowViewStatus(TextRef line, uint8_t attribute) {
    // A cell the picture has drawn over since (while it plays) stays as drawn.
    for (uint8_t i = 0; ViewStatus.Drawn && i < BytesPerRow; i += 2) {
        uint16_t at = static_cast<uint16_t>(ViewStatus.Offset + i);
        if (LoadVideoByte(ColourTextSegment, static_cast<uint16_t>(at + 1)) != ViewStatus.Attribute) continue;
        StoreVideoByte(ColourTextSegment, at, ViewStatus.Covered[i]);
        StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(at + 1), ViewStatus.Covered[i + 1]);
    }
    ViewStatus.Drawn = line.Length != 0;
    ViewStatus.Attribute = attribute;
    if (!ViewStatus.Drawn) return;
    uint16_t start = static_cast<uint16_t>(ReadCrtc(CrtcStartAddressHigh) << 8 | ReadCrtc(CrtcStartAddressLow));
    ViewStatus.Offset = static_cast<uint16_t>(start * 2 + 24 * BytesPerRow);
    for (uint8_t i = 0; i < BytesPerRow; i++) {
        uint16_t at = static_cast<uint16_t>(ViewStatus.Offset + i);
        ViewStatus.Covered[i] = LoadVideoByte(ColourTextSegment, at);
        uint8_t cell = i / 2 < line.Length ? line.Chars[i / 2] : ' ';
        StoreVideoByte(ColourTextSegment, at, i % 2 ? attribute : cell);
    }
}

// The PC's browser keeps mode 3's screen.
void RoomForTextScreen(uint8_t& columns, uint8_t& rows) {
    columns = 80;
    rows = 25;
}

void SetTextScreen(uint8_t, uint8_t) {}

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
