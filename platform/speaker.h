// The PC speaker (timer channel 2 gated through port 61h) and millisecond waits.
#pragma once

#include <stdint.h>

// hz <= 18: nothing. Otherwise, when bits 0-1 of port 61h are 0, they are set and
// 43h := B6h; then the divisor 1234DDh div hz goes to port 42h, low byte first.
void StartTone(uint16_t hz);
// Port 61h and FCh.
void StopTone();
// Waits ms milliseconds.
void PauseMs(uint16_t ms);
