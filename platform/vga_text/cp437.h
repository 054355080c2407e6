// CP437 to Unicode for the Linux displays and the picture renderer.
#pragma once

#include <stdint.h>

extern const uint16_t Cp437ToUnicode[256];
// The nearest ASCII character to each glyph, for terminals without UTF-8; 00h and
// FFh (no-break space) are spaces. 256 characters and a closing NUL.
extern const char Cp437ToAscii[257];
