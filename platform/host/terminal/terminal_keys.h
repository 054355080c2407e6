// Keys from a terminal's input bytes: what xterm, VT220, rxvt, the Linux console,
// tmux and screen send for the keys of a PC keyboard, turned into the BIOS key
// words the system reads (scan code high, character low). Ctrl-C is Ctrl-Break.
// The mouse, where the terminal reports it in xterm's SGR form
// ("ESC [ < b ; x ; y M" for a press, "m" for a release): the wheel and presses of
// the left button, on the cell they were on.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

// A lone Esc is taken as the Esc key once this long has passed without the rest
// of a sequence.
const uint64_t TerminalEscapeTimeoutMs = 50;

// What the mouse did, when an input is the mouse's.
const uint8_t NoMouse = 0;
const uint8_t MouseWheelUp = 1;  // a notch away from the user
const uint8_t MouseWheelDown = 2;
const uint8_t MouseLeftPress = 3;

struct TerminalInput {
    bool Break;        // Ctrl-C: Ctrl-Break, no key word
    uint16_t BiosKey;  // otherwise the key word, or 0 for the mouse
    uint8_t Mouse = NoMouse;
    uint16_t Column = 0, Row = 0;  // the mouse's cell, 1-based
    bool operator==(const TerminalInput& other) const {
        return Break == other.Break && BiosKey == other.BiosKey && Mouse == other.Mouse && Column == other.Column &&
               Row == other.Row;
    }
};

struct TerminalKeyDecoder {
    // Bytes of a sequence not yet complete, and when the first of them came.
    uint8_t Pending[32];
    size_t PendingCount;
    uint64_t PendingSinceMs;
    // An overlong sequence was dropped: its remaining bytes are dropped as they come.
    bool Dropping;
};

void ResetTerminalKeys(TerminalKeyDecoder& decoder);

// Takes bytes read from the terminal at nowMs and appends the keys they complete.
// An unfinished sequence at the end waits for more bytes or the timeout.
void DecodeTerminalBytes(TerminalKeyDecoder& decoder, const uint8_t* bytes, size_t count, uint64_t nowMs,
                         std::vector<TerminalInput>& keys);

// Once the timeout has passed, settles what is still waiting: a lone Esc is the Esc
// key, Esc and one character an Alt key, an unfinished sequence is dropped.
void ExpireTerminalKeys(TerminalKeyDecoder& decoder, uint64_t nowMs, std::vector<TerminalInput>& keys);

// True while bytes wait for the rest of a sequence.
bool TerminalKeysPending(const TerminalKeyDecoder& decoder);
