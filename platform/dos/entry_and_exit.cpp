// The provider's two ends: the handlers put in place at start, the system started,
// and every replaced vector put back at exit, whichever way the program ends.

#include "platform/bounded_text.h"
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

// DRIFT /? prints this on standard output (so that it can be redirected) and ends
// with exit code 0, before anything on the screen has changed.
static const char Usage[] =
    "drift: a viewer for ANSI art on a VGA PC\r\n"
    "\r\n"
    "  DRIFT                  the browser, in the current directory\r\n"
    "  DRIFT ART              the browser, in the directory ART\r\n"
    "  DRIFT ART\\*.ANS        ART\\, listing only the files that match\r\n"
    "  DRIFT ART\\TIDES.ANS    one picture: shown at once, Esc ends drift\r\n"
    "  DRIFT /VGA ...         pictures as a VGA's 32 KB holds them\r\n"
    "  DRIFT /?               this text\r\n"
    "\r\n"
    "The keys, the exit codes and the rest: DRIFT.TXT\r\n";

// The first argument of the command tail is "/?".
static bool AsksForUsage() {
    BoundedText<127> tail;
    DosCommandTail(tail);
    uint8_t i = 0;
    while (i < tail.Length && tail.Chars[i] <= ' ') i++;
    return i + 2 <= tail.Length && tail.Chars[i] == '/' && tail.Chars[i + 1] == '?' &&
           (i + 2 == tail.Length || tail.Chars[i + 2] <= ' ');
}

// int 21h AH=40h: write CX bytes from DS:DX to handle BX (1: standard output).
static void WriteStandardOutput(const char* text, uint16_t length) {
    CallRegisters r = NewCall(0x40);
    r.Ebx = 1;
    r.Ecx = length;
    r.Edx = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text));
    CallDos(&r);
}

void StartDosProgram() {
    ReplaceVectors();
    KeepCommandTail();
    if (AsksForUsage()) {
        WriteStandardOutput(Usage, sizeof Usage - 1);
        EndProgram(NormalExitCode);
    }
    CalibratePause();
    UseVideoMemoryCanvas();  // from the start, until a picture opens its own
    StartCatalogueRoom();
    ProgramEntry();
}

void EndProgram(uint8_t exitCode) {
    StopTimerClock();
    if (VectorsReplaced) {
        for (uint8_t i = 0; i < ReplacedCount; i++) SetVector(Replaced[i].Number, SavedSegments[i], SavedOffsets[i]);
    }
    CallRegisters r = NewCall(0x4C, exitCode);
    CallDos(&r);
    for (;;) {
    }
}

void EndAfterCtrlC() { EndAfterBreak(); }
