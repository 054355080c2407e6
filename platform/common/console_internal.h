// Shared between the console and the Ctrl-Break exit of platform/common/.
#pragma once

#include <stdint.h>

#include "platform/bounded_text.h"

// Console output without the Ctrl-Break and pending-error checks. glyphsOnly: every
// byte is a cell, control bytes included.
void WriteConsoleBytes(TextRef text, bool glyphsOnly);
