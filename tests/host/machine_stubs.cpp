// What the Linux program's machine supplies beneath the system, reduced to what the
// file services' tests need: no display, no keys but an Esc whenever one is
// waited for, and EndProgram returning to the test that ran the system.

#include "machine_stubs.h"

#include <stdlib.h>

#include "platform/display.h"
#include "platform/emulated/pc.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/speaker.h"

static sigjmp_buf* EndTarget;
static int EndCode;
std::string FirstWaitRow1;

int RunUntilEnd(void (*part)()) {
    sigjmp_buf target;
    EndTarget = &target;
    EndCode = -1;
    if (sigsetjmp(target, 0) == 0) part();
    EndTarget = nullptr;
    return EndCode;
}

[[noreturn]] void EndProgram(uint8_t exitCode) {
    if (!EndTarget) abort();
    EndCode = exitCode;
    siglongjmp(*EndTarget, 1);
}

void WaitForKey() {
    if (FirstWaitRow1.empty()) {
        for (int column = 0; column < 80; column++) FirstWaitRow1 += static_cast<char>(Pc.VideoMemory[2 * column]);
    }
    PushKey(0x011B);  // Esc
}

static bool InRetrace;
uint8_t ReadInputStatus() {
    InRetrace = !InRetrace;
    return InRetrace ? VerticalRetraceBit : 0;
}

void PollKeys() {}
void VideoModeSet(uint8_t) {}
void PortWritten(uint16_t, uint8_t) {}
void PauseMs(uint16_t) {}
bool BreakRequested() { return false; }
