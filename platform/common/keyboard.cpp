// Key bytes from the BIOS key words: an extended key (character byte 0) gives 0
// first and its scan code at the next read. Every look at the keyboard ends the
// speaker's tone when it is due and starts the next queued one, and a wait for a
// key while a tone is under way wakes for its end, so that a bell never outlasts
// its 75 ms and a tune keeps its time whatever drift is waiting for.

#include "platform/keyboard.h"

#include "platform/machine.h"
#include "platform/speaker.h"

static bool ScanCodeWaiting;
static uint8_t WaitingScanCode;

bool KeyWaiting() {
    PlayDueTones();
    return ScanCodeWaiting || BreakRequested() || BiosKeyAvailable();
}

uint8_t ReadKeyByte() {
    if (BreakRequested()) EndAfterBreak();
    if (ScanCodeWaiting) {
        ScanCodeWaiting = false;
        return WaitingScanCode;
    }
    PlayDueTones();
    while (SpeakerBusy() && !BiosKeyAvailable()) {
        WaitForKeyUntil(ToneChangeTime());
        PlayDueTones();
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
