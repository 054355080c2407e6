// Running parts of the system in the file services' tests.
#pragma once

#include <setjmp.h>

#include <string>

// Runs part of the system; the exit code if it ended the program, else -1.
int RunUntilEnd(void (*part)());
// Row 1 of video memory the first time the system waited for a key.
extern std::string FirstWaitRow1;
