// The machine beneath the system in the benchmarks on the Linux file services:
// the emulated PC as the Linux program has it, with frames that pass at once,
// keys that a run schedules by frame, and nothing recorded.
#pragma once

#include <stdint.h>

// From now on, frame numbers count from 0; at each frame of the script its key
// word goes into the BIOS buffer (scan code high, character low).
void ScheduleBenchKey(uint32_t frame, uint16_t key);
void ClearBenchKeys();
uint32_t BenchFrames();
