// What the PC provider's parts share: the registers of a BIOS or DOS call, the
// calls themselves, far memory through FS, and the start-up state.
//
// The program is small model: code in its own segment, data, bss and stack in one
// segment that DS, ES and SS all hold at all times. The compiler assumes ES = DS
// for its string instructions and never touches FS or GS, so other segments (video
// memory, the BIOS data area) are reached through FS, or through ES within one asm
// statement that puts ES back before it ends.
#pragma once

#include <stdint.h>

struct CallRegisters {
    uint32_t Eax, Ebx, Ecx, Edx, Esi, Edi;
    uint16_t Ds, Es;  // loaded before the call and stored after it
    uint16_t Flags;   // after the call
    uint16_t Bp;      // loaded before the call (ES:BP points at a font), not stored
} __attribute__((packed));

const uint16_t CarryFlag = 0x0001;
const uint16_t ZeroFlag = 0x0040;

// The calls themselves (interrupt_calls.S). Every register the call changes is
// stored back into the record; DS, ES, BP and the direction flag are put back.
// They take the record's address on the stack, though the program's own functions
// take their first three arguments in registers.
extern "C" __attribute__((regparm(0))) void CallVideoBios(CallRegisters* registers);     // int 10h
extern "C" __attribute__((regparm(0))) void CallKeyboardBios(CallRegisters* registers);  // int 16h
extern "C" __attribute__((regparm(0))) void CallDos(CallRegisters* registers);           // int 21h

// The program's data segment, which DS, ES and SS hold.
inline uint16_t DataSegment() {
    uint16_t segment;
    asm volatile("movw %%ds, %0" : "=r"(segment));
    return segment;
}

inline uint16_t CodeSegment() {
    uint16_t segment;
    asm volatile("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// A record for a call: every register 0, DS and ES the data segment.
inline CallRegisters NewCall(uint8_t ah, uint8_t al = 0) {
    CallRegisters r;
    r.Eax = static_cast<uint32_t>((ah << 8) | al);
    r.Ebx = r.Ecx = r.Edx = r.Esi = r.Edi = 0;
    r.Ds = r.Es = DataSegment();
    r.Flags = 0;
    r.Bp = 0;
    return r;
}

inline uint8_t HighByte(uint32_t reg) { return static_cast<uint8_t>(reg >> 8); }
inline uint8_t LowByte(uint32_t reg) { return static_cast<uint8_t>(reg); }
inline uint16_t Word(uint32_t reg) { return static_cast<uint16_t>(reg); }

// Far memory through FS.
inline uint8_t LoadFarByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

inline uint16_t LoadFarWord(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0"
                 : "=r"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

inline void StoreFarByte(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%k1)"
                 :
                 : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value)
                 : "memory");
}

// Far string stores through ES: count double words of value, and count bytes
// copied, from offset on in segment (the caller keeps them within 64 KB).
inline void FillFarLongs(uint16_t segment, uint16_t offset, uint32_t value, uint16_t count) {
    uint32_t at = offset, left = count;
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep stosl\n\tpopw %%es"
                 : "+D"(at), "+c"(left)
                 : "a"(value), "r"(segment)
                 : "memory");
}

inline void CopyToFar(uint16_t segment, uint16_t offset, const uint8_t* bytes, uint16_t count) {
    uint32_t at = offset, left = count;
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep movsb\n\tpopw %%es"
                 : "+D"(at), "+c"(left), "+S"(bytes)
                 : "r"(segment)
                 : "memory");
}

inline void StoreFarWord(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%k1)"
                 :
                 : "r"(segment), "r"(static_cast<uint32_t>(offset)), "r"(value)
                 : "memory");
}

// The BIOS data area.
const uint16_t BiosDataSegment = 0x0040;
const uint16_t BiosTickCountOffset = 0x006C;  // timer ticks since midnight, 18.2 a second

// ---- start-up (start.S, entry_and_exit.cpp) ----

// The program segment prefix DOS built for the program; set by start.S.
extern "C" uint16_t ProgramSegmentPrefix;
// Set by the Ctrl-Break handler (int 1Bh) and never cleared.
extern "C" volatile uint8_t BreakPressed;
// Set by the critical-error handler (int 24h): the error number DOS handed it (the
// low byte of DI) and that one was seen since the last DOS call began.
extern "C" volatile uint8_t CriticalErrorNumber;
extern "C" volatile uint8_t CriticalErrorSeen;

// The handlers (interrupt_handlers.S), as offsets in the code segment.
extern "C" void CtrlBreakHandler();
extern "C" void CtrlCHandler();
extern "C" void CriticalErrorHandler();

// The provider's start-up once the globals are zeroed (entry_and_exit.cpp).
extern "C" [[noreturn]] void StartDosProgram();
// A replaced vector (1Bh, 23h or 24h) as it was before the program replaced it,
// segment high and offset low: what EndProgram puts back.
uint32_t VectorAtStart(uint8_t number);
// A Ctrl-C that DOS reported (int 23h): the program ends as after Ctrl-Break.
extern "C" [[noreturn]] void EndAfterCtrlC();

// Measures the busy-wait loop of PauseMs against the BIOS tick, and sets timer
// channel 0 to count evenly through each tick (pause.cpp).
void CalibratePause();
// Timer channel 0 in mode 2 (its count falling once a tick, evenly) and back in
// the BIOS's mode 3, at the BIOS's 18.2 ticks a second.
void StartTimerClock();
void StopTimerClock();
// The BIOS tick count and the timer counts (1,193,182 a second) of the tick under
// way, read together.
void ReadTimer(uint32_t& ticks, uint16_t& into);

// The interrupt controller: 0Ah to its command port, then a read of it, gives its
// requests; IRQ 0 is the timer's tick.
const uint16_t PicCommandPort = 0x20;
const uint8_t PicReadRequests = 0x0A;
const uint8_t PicTimerRequest = 0x01;

// Copies the command tail out of the program segment prefix (dos_services.cpp).
void KeepCommandTail();

// DRIFT /VGA: pictures on the VGA's canvas, video memory itself (canvas.cpp).
extern bool VgaCanvasOnly;
// Video memory becomes the canvas, as the browser and DRIFT /VGA have it.
void UseVideoMemoryCanvas();

// Points the catalogue room at the program's records (catalogue_room.cpp).
void StartCatalogueRoom();

// The result of a DOS call that reports failure in the carry flag: 0, DOS's code,
// or 150 + the critical-error number when a critical error failed it.
uint8_t DosCallResult(const CallRegisters& r);
// Makes a DOS call with the critical-error record cleared first.
void DosCall(CallRegisters& r);
