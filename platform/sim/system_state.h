// The system started afresh within one process. Every global of the core and of
// platform/common/ lives in the section "drift_state" (the build renames the
// system's zero-initialised data so, platform/sim/CMakeLists.txt), and zeroing the
// section is exactly a fresh start of the program, as the PC's start-up zeroes its
// bss once. The simulated PC does it before every run, drift-render before every
// picture.
#pragma once

#include <string>

// Every global of the system back to zero, as the provider's start-up leaves them.
void ZeroSystemState();
// The section's bytes as they stand, for a fresh machine held against one that ran.
std::string SystemStateBytes();
