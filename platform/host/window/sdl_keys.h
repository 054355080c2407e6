// SDL's keys as the PC's BIOS delivers them: a key word with the key's scan code
// in the high byte and its character in the low byte (Enter 1C0Dh, Esc 011Bh,
// "a" 1E61h), 0 as the character of a key without one (Up 4800h, F1 3B00h).
// Characters come from SDL's text input, so the keyboard layout, Shift and dead
// keys work as the desktop has them, and are given in CP437; their scan code is
// that of the key pressed for them. Key repeat is SDL's, which is the keyboard's.
#pragma once

#include <SDL.h>
#include <stdint.h>

enum SdlKeyAction {
    SdlKeyNone,        // nothing yet: a character follows as text input, or the key has no meaning
    SdlKeyBios,        // BiosKey goes to the BIOS key buffer
    SdlKeyBreak,       // Ctrl-C, Ctrl-Break
    SdlKeyFullScreen,  // Alt-Enter: the window fills the screen, or stops filling it
};

struct SdlKeyResult {
    SdlKeyAction Action;
    uint16_t BiosKey;
};

struct SdlKeyState {
    uint8_t TextScanCode;  // scan code of the key whose character is expected as text
};

void StartSdlKeys(SdlKeyState& state);

SdlKeyResult SdlKeyDown(SdlKeyState& state, const SDL_Keysym& key);

// The UTF-8 text of one text input event as key words, into keys (room for as
// many as the text has bytes); gives their number. Characters CP437 lacks are
// dropped.
int SdlTextInput(SdlKeyState& state, const char* text, uint16_t* keys);
