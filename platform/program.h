// The program's two ends as the platform sees them.
#pragma once

#include <stdint.h>

// The core's program entry. The provider's start-up has zeroed all global state and
// put Ctrl-C and critical-error handling in place before it calls this; it never
// returns, the program ending through EndProgram.
[[noreturn]] void ProgramEntry();

// Ends the program with the exit code. Every interrupt vector the platform replaced
// is put back first.
[[noreturn]] void EndProgram(uint8_t exitCode);
