// The int 21h services with DOS's own results and codes, and the command tail.

#include "platform/command_line.h"
#include "platform/machine.h"

#include "platform/dos/real_mode.h"

const uint16_t CommandTailOffset = 0x80;  // in the PSP: length byte, then the tail up to CR

volatile uint8_t CriticalErrorNumber;
volatile uint8_t CriticalErrorSeen;

static BoundedText<127> CommandTail;

void DosCall(CallRegisters& r) {
    CriticalErrorSeen = 0;
    CallDos(&r);
}

uint8_t DosCallResult(const CallRegisters& r) {
    if ((r.Flags & CarryFlag) == 0) return 0;
    uint8_t code = LowByte(r.Eax);
    if (CriticalErrorSeen && code == DosFailedOnCriticalError) return DosCriticalErrorBase + CriticalErrorNumber;
    return code;
}

static uint32_t Offset(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

uint8_t DosCurrentDrive() {
    CallRegisters r = NewCall(0x19);
    DosCall(r);
    return LowByte(r.Eax);
}

void DosSelectDrive(uint8_t drive) {
    CallRegisters r = NewCall(0x0E);
    r.Edx = drive;
    DosCall(r);
}

uint8_t DosGetDirectory(uint8_t drive, char path[64]) {
    path[0] = 0;
    CallRegisters r = NewCall(0x47);
    r.Edx = drive;
    r.Esi = Offset(path);
    DosCall(r);
    uint8_t code = DosCallResult(r);
    if (code != 0) path[0] = 0;
    return code;
}

uint8_t DosChangeDirectory(const char* path) {
    CallRegisters r = NewCall(0x3B);
    r.Edx = Offset(path);
    DosCall(r);
    return DosCallResult(r);
}

// The DTA is the record itself, set before every step: DOS keeps the search's
// state in its first 21 bytes.
static void SetTransferArea(DosSearchRecord& record) {
    CallRegisters r = NewCall(0x1A);
    r.Edx = Offset(&record);
    DosCall(r);
}

uint8_t DosFindFirst(const char* pattern, uint8_t mask, DosSearchRecord& record) {
    SetTransferArea(record);
    CallRegisters r = NewCall(0x4E);
    r.Ecx = mask;
    r.Edx = Offset(pattern);
    DosCall(r);
    return DosCallResult(r);
}

uint8_t DosFindNext(DosSearchRecord& record) {
    SetTransferArea(record);
    CallRegisters r = NewCall(0x4F);
    DosCall(r);
    return DosCallResult(r);
}

// AX sectors per cluster (FFFFh: invalid drive), CX bytes per sector, DX clusters.
int32_t DosDriveCapacity(uint8_t drive) {
    CallRegisters r = NewCall(0x36);
    r.Edx = drive;
    DosCall(r);
    if (Word(r.Eax) == 0xFFFF || CriticalErrorSeen) return -1;
    uint32_t bytes = static_cast<uint32_t>(Word(r.Eax)) * Word(r.Ecx) * Word(r.Edx);
    return static_cast<int32_t>(bytes);
}

uint8_t DosOpen(const char* name, uint8_t access, uint16_t& handle) {
    CallRegisters r = NewCall(0x3D, access);
    r.Edx = Offset(name);
    DosCall(r);
    uint8_t code = DosCallResult(r);
    if (code == 0) handle = Word(r.Eax);
    return code;
}

uint8_t DosRead(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& done) {
    CallRegisters r = NewCall(0x3F);
    r.Ebx = handle;
    r.Ecx = count;
    r.Edx = Offset(buffer);
    DosCall(r);
    uint8_t code = DosCallResult(r);
    done = code == 0 ? Word(r.Eax) : 0;
    return code;
}

// CX:DX the offset, DX:AX the new position.
uint8_t DosSeek(uint16_t handle, int32_t offset, uint8_t origin, uint32_t& position) {
    CallRegisters r = NewCall(0x42, origin);
    uint32_t distance = static_cast<uint32_t>(offset);
    r.Ebx = handle;
    r.Ecx = distance >> 16;
    r.Edx = distance & 0xFFFF;
    DosCall(r);
    uint8_t code = DosCallResult(r);
    if (code == 0) position = (static_cast<uint32_t>(Word(r.Edx)) << 16) | Word(r.Eax);
    return code;
}

uint8_t DosClose(uint16_t handle) {
    CallRegisters r = NewCall(0x3E);
    r.Ebx = handle;
    DosCall(r);
    return DosCallResult(r);
}

uint8_t DosAllocateMemory(uint16_t paragraphs, uint16_t& segment, uint16_t& largest) {
    CallRegisters r = NewCall(0x48);
    r.Ebx = paragraphs;
    DosCall(r);
    uint8_t code = DosCallResult(r);
    if (code == 0) {
        segment = Word(r.Eax);
    } else {
        largest = Word(r.Ebx);
    }
    return code;
}

uint8_t DosFreeMemory(uint16_t segment) {
    CallRegisters r = NewCall(0x49);
    r.Es = segment;
    DosCall(r);
    return DosCallResult(r);
}

// "/VGA" (in any case) as a word of its own: the switch to the VGA's canvas.
static bool IsVgaSwitch(uint8_t at) {
    const char Switch[] = "/VGA";
    for (uint8_t i = 0; i < 4; i++) {
        if (at + i >= CommandTail.Length || (CommandTail.Chars[at + i] & 0xDF) != (Switch[i] & 0xDF)) return false;
    }
    return at + 4 == CommandTail.Length || CommandTail.Chars[at + 4] <= ' ';
}

// Taken once at start: the PSP's tail shares its bytes with DOS's first transfer
// area, so it is kept before anything could use that. The first word "/VGA" is
// taken out of it, leaving the rest as the system reads arguments.
void KeepCommandTail() {
    uint8_t length = LoadFarByte(ProgramSegmentPrefix, CommandTailOffset);
    if (length > 127) length = 127;
    CommandTail.Length = 0;
    for (uint8_t i = 0; i < length; i++) {
        uint8_t c = LoadFarByte(ProgramSegmentPrefix, static_cast<uint16_t>(CommandTailOffset + 1 + i));
        if (c == '\r') break;
        AppendByte(CommandTail, c);
    }
    uint8_t at = 0;
    while (at < CommandTail.Length && CommandTail.Chars[at] <= ' ') at++;
    if (!IsVgaSwitch(at)) return;
    VgaCanvasOnly = true;
    for (uint8_t i = at; i + 4 < CommandTail.Length; i++) CommandTail.Chars[i] = CommandTail.Chars[i + 4];
    CommandTail.Length = static_cast<uint8_t>(CommandTail.Length - 4);
}

void DosCommandTail(BoundedText<127>& tail) { tail = CommandTail; }

// DOS hands a program one command tail, whose arguments ArgumentText gives.
uint16_t ListedPictureCount() { return 0; }
void ListedPicture(uint16_t, BoundedText<255>& path, BoundedText<64>& shown) {
    path.Length = 0;
    shown.Length = 0;
}

// DOS's names are the 8.3 names.
bool DosFailureText(BoundedText<80>&) { return false; }
bool DosMatchOwnName(const DosSearchRecord&, BoundedText<255>&) { return false; }
bool DosMatchLongName(const DosSearchRecord&, BoundedText<255>&) { return false; }
bool DosLongCurrentDirectory(BoundedText<255>&) { return false; }
