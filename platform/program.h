// The program's two ends as the platform sees them.
#pragma once

#include <stdint.h>

const uint8_t NormalExitCode = 0;
const uint8_t BreakExitCode = 255;  // after Ctrl-Break, or a Ctrl-C that DOS reports

// The core's program entry. The provider's start-up has zeroed all global state and
// put Ctrl-C and critical-error handling in place before it calls this; it never
// returns, the program ending through EndProgram.
[[noreturn]] void ProgramEntry();

// Ends the program with the exit code. Every interrupt vector the platform replaced
// is put back first.
[[noreturn]] void EndProgram(uint8_t exitCode);
