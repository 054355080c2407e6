// The provider's two ends: the handlers put in place at start, the system started,
// and every replaced vector put back at exit, whichever way the program ends.

#include "platform/canvas.h"
#include "platform/machine.h"
#include "platform/program.h"

#include "platform/dos/real_mode.h"

uint16_t ProgramSegmentPrefix;
volatile uint8_t BreakPressed;

struct ReplacedVector {
    uint8_t Number;
    void (*Handler)();
};

// int 1Bh: Ctrl-Break from the BIOS keyboard handler; int 23h: Ctrl-C seen by DOS;
// int 24h: DOS's critical errors.
static const ReplacedVector Replaced[] = {
    {0x1B, CtrlBreakHandler},
    {0x23, CtrlCHandler},
    {0x24, CriticalErrorHandler},
};
const uint8_t ReplacedCount = sizeof Replaced / sizeof Replaced[0];

static uint16_t SavedOffsets[ReplacedCount];
static uint16_t SavedSegments[ReplacedCount];
static bool VectorsReplaced;

static void SetVector(uint8_t number, uint16_t segment, uint16_t offset) {
    CallRegisters r = NewCall(0x25, number);  // DS:DX the handler
    r.Ds = segment;
    r.Edx = offset;
    CallDos(&r);
}

static void ReplaceVectors() {
    for (uint8_t i = 0; i < ReplacedCount; i++) {
        CallRegisters r = NewCall(0x35, Replaced[i].Number);  // ES:BX the vector
        CallDos(&r);
        SavedOffsets[i] = Word(r.Ebx);
        SavedSegments[i] = r.Es;
    }
    VectorsReplaced = true;
    for (uint8_t i = 0; i < ReplacedCount; i++) {
        SetVector(Replaced[i].Number, CodeSegment(),
                  static_cast<uint16_t>(reinterpret_cast<uintptr_t>(Replaced[i].Handler)));
    }
}

uint32_t VectorAtStart(uint8_t number) {
    for (uint8_t i = 0; i < ReplacedCount; i++) {
        if (Replaced[i].Number == number) return (static_cast<uint32_t>(SavedSegments[i]) << 16) | SavedOffsets[i];
    }
    return 0;
}

void StartDosProgram() {
    ReplaceVectors();
    KeepCommandTail();
    CalibratePause();
    OpenCanvas(0);  // video memory is the canvas from the start
    StartCatalogueRoom();
    ProgramEntry();
}

void EndProgram(uint8_t exitCode) {
    if (VectorsReplaced) {
        for (uint8_t i = 0; i < ReplacedCount; i++) SetVector(Replaced[i].Number, SavedSegments[i], SavedOffsets[i]);
    }
    CallRegisters r = NewCall(0x4C, exitCode);
    CallDos(&r);
    for (;;) {
    }
}

void EndAfterCtrlC() { EndAfterBreak(); }
