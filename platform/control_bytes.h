// The control bytes of text as the system's console and interpreter take them:
// ASCII's, and DOS's mark of the end of a text file.
#pragma once

#include <stdint.h>

const uint8_t Bell = 0x07;            // BEL
const uint8_t Backspace = 0x08;       // BS
const uint8_t Tab = 0x09;             // HT
const uint8_t LineFeed = 0x0A;        // LF
const uint8_t VerticalTab = 0x0B;     // VT
const uint8_t FormFeed = 0x0C;        // FF
const uint8_t CarriageReturn = 0x0D;  // CR
const uint8_t EndOfText = 0x1A;       // SUB, Ctrl-Z: where the text of a DOS text file ends
const uint8_t Escape = 0x1B;          // ESC
const uint8_t Blank = 0x20;           // the space: an empty cell's character
