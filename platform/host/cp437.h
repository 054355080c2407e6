// CP437 to Unicode for the Linux displays and the picture renderer.
#pragma once

#include <stdint.h>

extern const uint16_t Cp437ToUnicode[256];
