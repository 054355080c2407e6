// Scenarios that run the same system on DOSBox (in the DOS test program) and on the
// simulated PC, recording what they see so that the two can be compared byte for
// byte. Freestanding: the same source is compiled for real mode and for Linux.
//
// The fixture tree both sides hold is made by dos_fixtures.cpp: C:\DIFF with
// pictures, SAUCE files, sub-directories and names for the searches.
#pragma once

#include <stdint.h>

#include "platform/bounded_text.h"

// Runs every scenario, then ends the program through Ctrl-Break (exit code 255).
void RunScenarios();

// ---- supplied by each side ----

// Starts the record of a scenario; what is recorded until the next begins is its.
void BeginScenario(const char* name);
void RecordBytes(const uint8_t* bytes, uint16_t count);
// Everything is recorded: written out where it has to be kept.
void EndScenarios();
// Puts a key word (scan code high, character low) into the BIOS key buffer.
void TypeKey(uint16_t key);
// Ctrl-Break as the BIOS keyboard handler raises it.
void PressCtrlBreak();
