// DRIFTTST.EXE, the DOS test program: the system and the PC provider with the
// scenarios in place of the browser and viewer. Run without a switch it records
// every scenario in D:\RESULTS.BIN and ends through Ctrl-Break; /V1 and /V2 record
// the interrupt vectors it found at start in D:\V1.BIN or D:\V2.BIN; /G shows
// every glyph and colour until a key is pressed; /C ends through the Ctrl-C
// handler, as when DOS reports a Ctrl-C.

#include "tests/dos/scenarios.h"

#include "platform/command_line.h"
#include "platform/display.h"
#include "platform/dos/real_mode.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/speaker.h"

// From the linker script: the end of the bss, where the stack's lowest byte lies,
// and the top of the stack.
extern "C" char __bss_end[];
extern "C" char StackTop[];

namespace {

const uint8_t StackPaint = 0xA5;

// The stack below the current frame is painted, so that how deep the scenarios
// went shows at the end as the lowest byte that is no longer paint.
void PaintStack() {
    uint32_t here;
    asm volatile("movl %%esp, %0" : "=r"(here));
    for (char* p = __bss_end; reinterpret_cast<uintptr_t>(p) < here - 256; p++) *p = static_cast<char>(StackPaint);
}

uint16_t StackUsed() {
    const char* p = __bss_end;
    while (p < StackTop && static_cast<uint8_t>(*p) == StackPaint) p++;
    return static_cast<uint16_t>(StackTop - p);
}

uint16_t OutputHandle;
uint8_t OutputBuffer[1024];
uint16_t OutputLength;

void Flush() {
    CallRegisters r = NewCall(0x40);  // write BX handle, CX count, DS:DX bytes
    r.Ebx = OutputHandle;
    r.Ecx = OutputLength;
    r.Edx = reinterpret_cast<uintptr_t>(OutputBuffer);
    CallDos(&r);
    OutputLength = 0;
}

void Put(const uint8_t* bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; i++) {
        if (OutputLength == sizeof OutputBuffer) Flush();
        OutputBuffer[OutputLength++] = bytes[i];
    }
}

void PutByte(uint8_t b) { Put(&b, 1); }

// The output is D:\ + name; the program ends with 1 if it cannot be made.
void CreateOutput(const char* name) {
    CallRegisters r = NewCall(0x3C);  // create CX attributes, DS:DX name
    r.Edx = reinterpret_cast<uintptr_t>(name);
    CallDos(&r);
    if (r.Flags & CarryFlag) EndProgram(1);
    OutputHandle = Word(r.Eax);
    OutputLength = 0;
}

void CloseOutput() {
    Flush();
    CallRegisters r = NewCall(0x3E);
    r.Ebx = OutputHandle;
    CallDos(&r);
}

void RecordVectors(const char* name) {
    CreateOutput(name);
    static const uint8_t Numbers[] = {0x1B, 0x23, 0x24};
    for (uint8_t number : Numbers) {
        uint32_t vector = VectorAtStart(number);
        Put(reinterpret_cast<const uint8_t*>(&vector), 4);
    }
    CloseOutput();
    EndProgram(0);
}

// The critical-error handler called as DOS calls it (AH: fail allowed; DI: the
// error number 2, drive not ready), then the code a call failed by it gives.
void CriticalErrorHandlerScenario() {
    BeginScenario("critical error handler (DOS only)");
    uint16_t ax = 0x1802, di = 0x0002, answer;
    asm volatile("int $0x24" : "=a"(answer) : "a"(ax), "D"(di) : "memory", "cc");
    RecordBytes(reinterpret_cast<const uint8_t*>(&answer), 1);
    CallRegisters failed = NewCall(0, 83);
    failed.Flags = CarryFlag;
    uint8_t code = DosCallResult(failed);
    RecordBytes(&code, 1);
    CriticalErrorSeen = 0;
    code = DosCallResult(failed);
    RecordBytes(&code, 1);
}

// How many BIOS ticks (54.9 ms each) a pause of 1,100 ms lasts: 20 when the
// calibration is right.
void PauseScenario() {
    BeginScenario("pause (DOS only)");
    uint16_t start = LoadFarWord(BiosDataSegment, BiosTickCountOffset);
    PauseMs(1100);
    uint16_t ticks = static_cast<uint16_t>(LoadFarWord(BiosDataSegment, BiosTickCountOffset) - start);
    RecordBytes(reinterpret_cast<const uint8_t*>(&ticks), 2);
}

[[noreturn]] void ShowGlyphs() {
    SetVideoMode(3);
    SetCursorShape(0x20, 0);
    for (uint16_t c = 0; c < 256; c++) {
        uint16_t offset = static_cast<uint16_t>((c / 64) * 160 + (c % 64) * 2);
        StoreVideoByte(ColourTextSegment, offset, static_cast<uint8_t>(c));
        StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(offset + 1), 0x0F);
    }
    for (uint8_t colour = 0; colour < 16; colour++) {
        uint16_t offset = static_cast<uint16_t>(5 * 160 + colour * 2);
        StoreVideoByte(ColourTextSegment, offset, 0xDB);
        StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(offset + 1), colour);
    }
    BiosReadKey();
    SetVideoMode(3);
    EndProgram(0);
}

}  // namespace

void BeginScenario(const char* name) {
    uint8_t length = 0;
    while (name[length] != 0) length++;
    PutByte('S');
    PutByte(length);
    Put(reinterpret_cast<const uint8_t*>(name), length);
}

void RecordBytes(const uint8_t* bytes, uint16_t count) {
    PutByte('D');
    PutByte(static_cast<uint8_t>(count));
    PutByte(static_cast<uint8_t>(count >> 8));
    Put(bytes, count);
}

void EndScenarios() {
    BeginScenario("stack use (DOS only)");
    uint16_t used = StackUsed();
    RecordBytes(reinterpret_cast<const uint8_t*>(&used), 2);
    PutByte('E');
    CloseOutput();
}

void TypeKey(uint16_t key) {
    CallRegisters r = NewCall(0x05);  // store CH scan code, CL character in the buffer
    r.Ecx = key;
    CallKeyboardBios(&r);
}

// What the BIOS keyboard handler does on Ctrl-Break.
void PressCtrlBreak() {
    TypeKey(0x0000);
    asm volatile("int $0x1B" : : : "memory");
}

void ProgramEntry() {
    BoundedText<255> argument;
    ArgumentText(1, argument);
    if (SameText(argument, "/V1")) RecordVectors("D:\\V1.BIN");
    if (SameText(argument, "/V2")) RecordVectors("D:\\V2.BIN");
    if (SameText(argument, "/G")) ShowGlyphs();
    if (SameText(argument, "/C")) {
        asm volatile("int $0x23" : : : "memory");
        EndProgram(0);  // only when the handler came back
    }
    PaintStack();
    CreateOutput("D:\\RESULTS.BIN");
    CriticalErrorHandlerScenario();
    PauseScenario();
    RunScenarios();
    EndProgram(0);
}
