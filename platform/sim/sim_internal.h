// Shared between the parts of the simulated PC.
#pragma once

#include <stdint.h>

void ResetSimDisks();
uint16_t CellOffsetOf(int column, int row);
