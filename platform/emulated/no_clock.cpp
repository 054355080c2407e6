// The clock and keyboard of a machine that shows no frames and has no keys:
// drift-render's, which only loads a picture. Nothing waits on it: a poll of the
// retrace finds it begun or ended at once, a wait for a key is answered with Esc,
// the clock stands still (a bell sounds on, silently), and no Ctrl-Break ever comes.

#include <stdlib.h>

#include "platform/display.h"
#include "platform/emulated/pc.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/speaker.h"

static bool InRetrace;

uint8_t ReadInputStatus() {
    InRetrace = !InRetrace;
    return InRetrace ? VerticalRetraceBit : 0;
}

void WaitForKey() { PushKey(KeyEsc); }
void WaitForKeyUntil(uint32_t) { PushKey(KeyEsc); }
uint32_t ClockMs() { return 0; }
void PollKeys() {}
void VideoModeSet(uint8_t) {}
void PortWritten(uint16_t, uint8_t) {}
void PauseMs(uint16_t) {}
bool BreakRequested() { return false; }

void EndProgram(uint8_t exitCode) { _Exit(exitCode); }
