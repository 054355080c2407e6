// Key bytes from the BIOS key words: an extended key (character byte 0) gives 0
// first and its scan code at the next read.

#include "platform/keyboard.h"

#include "platform/machine.h"

static bool ScanCodeWaiting;
static uint8_t WaitingScanCode;

bool KeyWaiting() { return ScanCodeWaiting || BreakRequested() || BiosKeyAvailable(); }

uint8_t ReadKeyByte() {
    if (BreakRequested()) EndAfterBreak();
    if (ScanCodeWaiting) {
        ScanCodeWaiting = false;
        return WaitingScanCode;
    }
    uint16_t key = BiosReadKey();
    // Ctrl-Break puts 0000h into the buffer as well as raising the break.
    if (BreakRequested()) EndAfterBreak();
    uint8_t character = key & 0xFF;
    if (character == 0) {
        ScanCodeWaiting = true;
        WaitingScanCode = key >> 8;
    }
    return character;
}
