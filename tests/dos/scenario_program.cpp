// DRIFTTST.EXE, the DOS test program: the system and the PC provider with the
// scenarios in place of the browser and viewer. Run without a switch it records
// every scenario in D:\RESULTS.BIN and ends through Ctrl-Break; /V1 and /V2 record
// the interrupt vectors it found at start in D:\V1.BIN or D:\V2.BIN; /G shows
// every glyph and colour until a key is pressed; /C ends through the Ctrl-C
// handler, as when DOS reports a Ctrl-C; /T times clearing and loading the
// pictures of C:\SPEED into D:\SPEED.BIN, and /T LIST those the file LIST names
// (/W LIST on the canvas of the whole picture);
// /S times playing two of them at a speed into D:\PLAY.BIN; /P fills the screen
// as it finds it with every character in many colours until a key is pressed,
// changing nothing but the cursor, and /B does the same with every cell blinking;
// /K types Esc for the program run next.

#include "tests/dos/scenarios.h"

#include "ansi/interpreter.h"
#include "ansi/music.h"
#include "platform/canvas.h"
#include "platform/command_line.h"
#include "platform/common/pc_canvas.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/dos/real_mode.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/speaker.h"
#include "shell/shell.h"
#include "viewer/viewer.h"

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

// How many BIOS ticks the bell's tone lasts, timed by the clock while the program
// looks at the keyboard: begun at the start of a tick, its 75 ms end in the next
// one (54.9 ms a tick), so 1 when the clock reads the ticks and the timer's count
// right; and whether the speaker is silent then.
void BellScenario() {
    BeginScenario("bell (DOS only)");
    // Rung just after a tick begins, so that the count read beside it is the one
    // it began in.
    uint16_t start = LoadFarWord(BiosDataSegment, BiosTickCountOffset);
    while (LoadFarWord(BiosDataSegment, BiosTickCountOffset) == start) {
    }
    start = LoadFarWord(BiosDataSegment, BiosTickCountOffset);
    RingBell();
    bool sounded = (ReadPortByte(SpeakerGatePort) & SpeakerGateBits) == SpeakerGateBits;
    uint16_t ticks = 0;
    while (BellSounding() && ticks < 20) {
        KeyWaiting();
        ticks = static_cast<uint16_t>(LoadFarWord(BiosDataSegment, BiosTickCountOffset) - start);
    }
    uint8_t result[4] = {static_cast<uint8_t>(ticks), static_cast<uint8_t>(ticks >> 8), sounded,
                         static_cast<uint8_t>(ReadPortByte(SpeakerGatePort) & SpeakerGateBits)};
    RecordBytes(result, sizeof result);
}

// ---- timing: the timer's channel 0 as a clock of TimerClockHz counts a second ----

// The BIOS tick count (its low word) x 65,536 + the counts of the tick under way,
// as the provider's clock reads them (the provider counts them so from its start).
uint32_t TimerCounts() {
    uint32_t ticks;
    uint16_t into;
    ReadTimer(ticks, into);
    return (ticks << 16) | into;
}

// A tune of four legato notes of 125 ms (T240 L8 ML), fed as a picture's bytes and
// played while the program looks at the keyboard: how long the speaker is busy by
// timer channel 0, in ms (500 expected), whether it sounded at once, and whether
// it is silent after.
void TuneScenario() {
    BeginScenario("tune (DOS only)");
    ResetMusic();
    uint32_t start = TimerCounts();
    FeedText("\x1b[|T240L8MLCDEF\x0e");
    bool sounded = (ReadPortByte(SpeakerGatePort) & SpeakerGateBits) == SpeakerGateBits;
    const uint32_t CountsPerMs = TimerClockHz / 1000;
    while (SpeakerBusy() && TimerCounts() - start < 2000 * CountsPerMs) KeyWaiting();
    uint16_t ms = static_cast<uint16_t>((TimerCounts() - start) / CountsPerMs);
    uint8_t result[4] = {static_cast<uint8_t>(ms), static_cast<uint8_t>(ms >> 8), sounded,
                         static_cast<uint8_t>(ReadPortByte(SpeakerGatePort) & SpeakerGateBits)};
    RecordBytes(result, sizeof result);
}

void RecordLong(uint32_t value) { Put(reinterpret_cast<const uint8_t*>(&value), 4); }

// One figure: its name, its value, the picture's MaxRow.
void RecordFigure(const char* name, uint32_t value) {
    BeginScenario(name);
    PutByte('D');
    PutByte(6);
    PutByte(0);
    RecordLong(value);
    Put(reinterpret_cast<const uint8_t*>(&Interpreter.MaxRow), 2);
}

// One timing: the timer counts it took since start.
void RecordTiming(const char* name, uint32_t start) { RecordFigure(name, TimerCounts() - start); }

// A picture loaded into DOS's memory, then 100 jumps of the view between row 0 and
// row far, and frames of the fastest glide down, through the ring.
static void TimeRing(const char* name, uint16_t far, uint16_t frames) {
    uint32_t start = TimerCounts();
    LoadPicture(name);
    RecordTiming(name, start);
    ShowLoadedCanvas();  // from now on the ring copies only the rows that come into view
    start = TimerCounts();
    for (uint16_t i = 0; i < 100; i++) {
        PcCanvasViewStart(i % 2 ? 0 : far, 0);
        FinishPcCanvasView();
    }
    RecordTiming("ring screens", start);
    PcCanvasViewStart(0, 0);
    FinishPcCanvasView();
    start = TimerCounts();
    for (uint16_t i = 1; i <= frames; i++) {
        PcCanvasViewStart(8u * i, 0);
        FinishPcCanvasView();
    }
    RecordTiming("ring rows", start);
    CloseCanvas();
}

// What the viewer does from Enter on: video memory cleared, then the picture
// loaded. FIRST.ANS is ART255.ANS up to the end of its 25th row, so loading it
// takes as long as the first screen of ART255.ANS takes to be complete.
[[noreturn]] void MeasureSpeed() {
    PaintStack();
    CreateOutput("D:\\SPEED.BIN");
    StartConsole();
    InitInterpreter();
    static const char* const Pictures[] = {"C:\\SPEED\\FIRST.ANS", "C:\\SPEED\\ART255.ANS", "C:\\SPEED\\TIDES.ANS",
                                           "C:\\SPEED\\GLASS.XB"};
    uint32_t start = TimerCounts();
    ClearVideoMemory();
    RecordTiming("clear", start);
    for (const char* name : Pictures) {
        start = TimerCounts();
        ClearVideoMemory();
        LoadPicture(name);
        RecordTiming(name, start);
    }
    // The whole picture in DOS's memory: its first screen (its block made blank
    // first), the whole of it, then the ring's copies, each with what it leaves for
    // the retrace: a whole screen at a time (Home and End in turn), and the fastest
    // glide's 8 rows a frame; the same for 450 columns, whose screen is copied
    // afresh each time the glide passes the ring's last slot.
    VgaCanvasOnly = false;
    start = TimerCounts();
    LoadPicture("C:\\SPEED\\FIRST.ANS");
    RecordTiming("whole first", start);
    TimeRing("C:\\SPEED\\ART1000.ANS", 500, 100);
    TimeRing("C:\\SPEED\\WIDE450.ANS", 100, 40);
    // Again with conventional memory taken but for the cache of the rows in XMS
    // and 100 rows: the other 900 in XMS.
    uint16_t eaten = 0, largest = 0;
    const uint16_t Left = 4 * 510 + 100 * 10;  // paragraphs: the cache's four bands, 100 rows
    if (DosAllocateMemory(0xFFFF, eaten, largest) != 0 && largest > Left) {
        DosAllocateMemory(static_cast<uint16_t>(largest - Left), eaten, largest);
    }
    TimeRing("C:\\SPEED\\ART1000.ANS", 500, 100);
    if (eaten) DosFreeMemory(eaten);
    VgaCanvasOnly = true;
    RecordFigure("stack", StackUsed());
    PutByte('E');
    CloseOutput();
    SetVideoMode(ColourTextMode);
    EndProgram(0);
}

// Pictures played as the viewer plays them, at a speed: how long each took by the
// timer, from the start of its loading to its last byte shown.
[[noreturn]] void MeasurePlayback() {
    CreateOutput("D:\\PLAY.BIN");
    StartConsole();
    InitInterpreter();
    static const struct {
        const char* Name;
        uint32_t BitsPerSecond;
    } Plays[] = {{"C:\\SPEED\\PLAY2400.ANS", 2400}, {"C:\\SPEED\\PLAY115K.ANS", 115200}};
    for (const auto& play : Plays) {
        ClearVideoMemory();
        Playback.Speed = play.BitsPerSecond;
        Playback.SpeedTaken = true;
        Playback.ViewerLoading = true;
        uint32_t start = TimerCounts();
        LoadPicture(play.Name);
        RecordTiming(play.Name, start);
        Playback.ViewerLoading = false;
        SetScrollOrigin(0);
    }
    PutByte('E');
    CloseOutput();
    SetVideoMode(ColourTextMode);
    EndProgram(0);
}

// The same over the pictures a list file names, one DOS path a line (the
// benchmarks' real art, copied under short names): each picture cleared and
// loaded in turn and timed, in the order listed. Reading the list is not timed.
// A line /FULL loads the pictures after it on the canvas of the whole picture, as
// DRIFT.EXE does, and /VGA on the VGA's again.
[[noreturn]] void MeasureListedPictures(TextRef listName) {
    FileHandle list = OpenFile(listName, FileAccess::ReadOnly);
    CreateOutput("D:\\SPEED.BIN");
    StartConsole();
    InitInterpreter();
    StartTimerClock();
    uint32_t start = TimerCounts();
    ClearVideoMemory();
    RecordTiming("clear", start);
    char name[80];
    uint8_t length = 0;
    for (bool more = list != NoFile; more;) {
        uint8_t b = 0;
        more = ReadBytes(list, &b, 1, ShortRead::Counted) == 1;
        if (more && b >= ' ' && length < sizeof name - 1) {
            name[length++] = static_cast<char>(b);
            continue;
        }
        if ((more && b != '\n') || length == 0) continue;
        name[length] = 0;
        length = 0;
        if (name[0] == '/') {
            VgaCanvasOnly = name[1] != 'F';
            continue;
        }
        start = TimerCounts();
        ClearVideoMemory();
        LoadPicture(name);
        RecordTiming(name, start);
        DiscardPendingIoError();
    }
    CloseFile(list);
    CloseCanvas();
    StopTimerClock();
    PutByte('E');
    CloseOutput();
    SetVideoMode(ColourTextMode);
    EndProgram(0);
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

// The screen's cells, whatever its mode's rows and columns, character and attribute
// counting up from each other, the cursor hidden: the same picture in the same
// screen every time. With blink, attribute bit 7 is set in every cell.
[[noreturn]] void PaintScreen(bool blink) {
    SetCursorShape(CursorHidden, 0);
    uint16_t cells = static_cast<uint16_t>(BiosScreenColumns() * BiosScreenRows());
    for (uint16_t i = 0; i < cells; i++) {
        uint8_t attribute = static_cast<uint8_t>(((i / 7 + 0x11) & 0x7F) | (blink ? 0x80 : 0));
        StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(2 * i), static_cast<uint8_t>(i));
        StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(2 * i + 1), attribute);
    }
    BiosReadKey();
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
    VgaCanvasOnly = true;  // the scenarios are the VGA canvas's, as the simulated PC runs them
    BoundedText<255> argument;
    ArgumentText(1, argument);
    if (SameText(argument, "/V1")) RecordVectors("D:\\V1.BIN");
    if (SameText(argument, "/V2")) RecordVectors("D:\\V2.BIN");
    if (SameText(argument, "/G")) ShowGlyphs();
    bool whole = SameText(argument, "/W");
    if (SameText(argument, "/T") || whole) {
        BoundedText<255> list;
        ArgumentText(2, list);
        if (list.Length == 0) MeasureSpeed();
        VgaCanvasOnly = !whole;
        MeasureListedPictures(list);
    }
    if (SameText(argument, "/S")) MeasurePlayback();
    if (SameText(argument, "/P")) PaintScreen(false);
    if (SameText(argument, "/B")) PaintScreen(true);
    if (SameText(argument, "/K")) {
        TypeKey(0x011B);  // Esc
        EndProgram(0);
    }
    if (SameText(argument, "/C")) {
        asm volatile("int $0x23" : : : "memory");
        EndProgram(0);  // only when the handler came back
    }
    PaintStack();
    CreateOutput("D:\\RESULTS.BIN");
    CriticalErrorHandlerScenario();
    PauseScenario();
    BellScenario();
    TuneScenario();
    RunScenarios();
    EndProgram(0);
}
