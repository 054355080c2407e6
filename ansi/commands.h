// The commands of ESC [ sequences, found by their final byte in the CommandTable.
// Each works on ParamText as collected; the sequence ends after it (FinalByte ends
// it, whether the byte had a command or not).
#pragma once

#include <stdint.h>

#include "ansi/interpreter.h"
#include "platform/console.h"

typedef void (*Command)();

// The CommandTable: final bytes from "A" to "u" index it directly, so finding a
// command costs one comparison and one load. Final bytes are compared exactly.
const uint8_t FirstFinalByte = 'A';
const uint8_t LastFinalByte = 'u';
extern const Command CommandTable[LastFinalByte - FirstFinalByte + 1];

// The command for a final byte, or 0 when the byte has no entry.
inline Command FindCommand(uint8_t finalByte) {
    if (finalByte < FirstFinalByte || finalByte > LastFinalByte) return 0;
    return CommandTable[finalByte - FirstFinalByte];
}

// Runs command on length parameter bytes at parameters (Interpreter.CommandParameters).
void RunCommand(Command command, const uint8_t* parameters, uint8_t length);
// The number of parameters given: one more than the semicolons.
uint8_t ParameterCount();

// The leading number of the parameter text chars[0 .. length); taken becomes the
// count of characters it takes up, with the ";" or cut digit after it. The
// number is cut at the first ";", or at the digit before which the number read so
// far is worth 2^28 or more (that digit is lost with the cut); a number of 2^31 or
// more, or one without digits, reads as 0; any other is taken modulo 65536 as a
// signed 16-bit value.
inline int16_t ReadParam(const uint8_t* chars, uint8_t length, uint8_t& taken) {
    // Most numbers are one or two digits, read at once.
    if (length >= 1 && chars[0] != ';') {
        uint8_t first = static_cast<uint8_t>(chars[0] - '0');
        if (length == 1 || chars[1] == ';') {
            taken = length == 1 ? 1 : 2;
            return first;
        }
        if (length == 2 || chars[2] == ';') {
            taken = length == 2 ? 2 : 3;
            return static_cast<int16_t>(first * 10 + (chars[1] - '0'));
        }
    }
    const uint32_t CutValue = 1UL << 28;
    const uint32_t TooLarge = 1UL << 31;
    uint32_t value = 0;
    bool digits = false;
    taken = length;  // no cut: the number is the whole text
    for (uint8_t i = 0; i < length; i++) {
        uint8_t c = chars[i];
        if (c == ';' || value >= CutValue) {
            taken = static_cast<uint8_t>(i + 1);
            break;
        }
        value = value * 10 + static_cast<uint32_t>(c - '0');
        digits = true;
    }
    if (!digits || value >= TooLarge) return 0;
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

// The next number of the command's parameters, taken off their front.
inline int16_t TakeParam() {
    uint8_t taken;
    int16_t value =
        ReadParam(Interpreter.CommandParameters + Interpreter.CommandParametersTaken,
                  static_cast<uint8_t>(Interpreter.CommandParameterLength - Interpreter.CommandParametersTaken), taken);
    Interpreter.CommandParametersTaken = static_cast<uint8_t>(Interpreter.CommandParametersTaken + taken);
    return value;
}

void CursorUp();       // ESC [ n A — CUU
void CursorDown();     // ESC [ n B — CUD
void CursorForward();  // ESC [ n C — CUF
// The column CUF moves to from column by count columns (0 counts as 1), before
// CursorTo keeps it. A move past the right edge lands on column 1 of the same row,
// not on the last column.
inline int16_t ColumnForward(int16_t column, int16_t count) {
    column = static_cast<int16_t>(column + (count == 0 ? 1 : count));
    return column > static_cast<int16_t>(Canvas.Columns) ? 1 : column;
}
void CursorBack();       // ESC [ n D — CUB
void CursorPosition();   // ESC [ row ; column H and f — CUP
void EraseScreen();      // ESC [ n J — ED
void EraseToLineEnd();   // ESC [ n K — EL
void SaveCursor();       // ESC [ s — SCOSC
void RestoreCursor();    // ESC [ u — SCORC
void SelectRendition();  // ESC [ codes m — SGR
// The attribute and the 24-bit colours SGR codes act on.
struct RenditionPen {
    uint8_t Attribute;
    uint32_t Foreground, Background;
};
inline RenditionPen CurrentPen() {
    return RenditionPen{CurrentAttribute, Interpreter.ForegroundColour, Interpreter.BackgroundColour};
}
inline void TakePen(const RenditionPen& pen) {
    CurrentAttribute = pen.Attribute;
    Interpreter.ForegroundColour = pen.Foreground;
    Interpreter.BackgroundColour = pen.Background;
}
// SelectRendition on length parameter bytes at chars.
void ApplyRenditions(const uint8_t* chars, uint8_t length);
// SGR codes 0 to 47 as changes of the attribute, which becomes
// (attribute & Mask) | Bits, and of the 24-bit colours named in Effects, which end.
// Every other code changes nothing.
struct RenditionCode {
    uint8_t Mask;
    uint8_t Bits;
    uint8_t Effects;  // EndsForeground, EndsBackground, SwapsColours
};
const uint8_t EndsForeground = 1;  // the 24-bit foreground ends
const uint8_t EndsBackground = 2;  // the 24-bit background ends
const uint8_t SwapsColours = 4;    // code 7: the attribute reversed, the 24-bit colours swapped
const uint8_t RenditionCodeCount = 48;
extern const RenditionCode RenditionCodes[RenditionCodeCount];
void SelectTrueColour();  // ESC [ 0|1 ; R ; G ; B t — 24-bit background or foreground
// ESC [ ? n h and ESC [ ? n l, private modes set and reset: of them only 33, iCE
// colours (attribute bit 7 a bright background instead of blinking), acts.
void SetPrivateMode();
void ResetPrivateMode();
