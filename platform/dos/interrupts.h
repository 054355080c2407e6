// The provider's reach into the PC: software interrupts with a register record, the
// interrupt vectors, and what the program's own interrupt handlers (interrupt_handlers.S)
// leave for the rest of the provider.
#pragma once

#include <stdint.h>

// The 16-bit registers of one software interrupt. AX to DI go in and come back;
// ES and Flags only come back. DS is always the program's data segment.
struct Registers {
    uint16_t AX, BX, CX, DX, SI, DI;
    uint16_t ES;
    uint16_t Flags;
};

const uint16_t CarryFlag = 0x0001;
const uint16_t ZeroFlag = 0x0040;

// int 10h, 16h and 21h with every 32-bit register, DS and ES kept as they were.
extern "C" void CallVideoBios(Registers& r);
extern "C" void CallKeyboardBios(Registers& r);
extern "C" void CallDos(Registers& r);

// DOS's set-vector call (int 21h AH=25h), which takes the handler in DS:DX.
extern "C" void SetInterruptVector(uint8_t vector, uint16_t segment, uint16_t offset);

// The program's handlers, in the code segment.
extern "C" void BreakHandler();          // int 1Bh: Ctrl-Break
extern "C" void ControlCHandler();       // int 23h: a Ctrl-C that DOS reports
extern "C" void CriticalErrorHandler();  // int 24h: a critical error

// Set to 1 by BreakHandler; stays set.
extern "C" volatile uint8_t BreakSeen;
// Set to 1 by CriticalErrorHandler, with the low byte of DI (the critical-error
// number) in CriticalErrorNumber. Cleared by the provider before each DOS call.
extern "C" volatile uint8_t CriticalErrorSeen;
extern "C" volatile uint8_t CriticalErrorNumber;

// The segments the start-up found: the program's data segment (DS = ES = SS) and
// its PSP.
extern "C" uint16_t PspSegment;

inline uint16_t CodeSegment() {
    uint16_t segment;
    asm volatile("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// Bytes and words outside the data segment, through FS, which compiled code never
// uses. FS is loaded at every access: BIOS and DOS code may change it.
inline uint8_t LoadFarByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

inline uint16_t LoadFarWord(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0"
                 : "=r"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

inline void StoreFarByte(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%1)"
                 :
                 : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value)
                 : "memory");
}
