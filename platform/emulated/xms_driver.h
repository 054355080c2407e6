// The emulated PC's XMS driver (the XMS calls of machine.h), scripted: present or
// absent, how many KB are free, moves that fail from a given one on, and the
// handles held, so that a test sees every block given back. Each block's bytes
// are held in memory; a move to or from handle 0 reaches conventional memory
// (dos_memory.h) or the colour text window as a real-mode address.
#pragma once

#include <stdint.h>

const uint8_t XmsNoMemory = 0xA0;  // all extended memory is allocated
const uint8_t XmsNoSuchHandle = 0xA2;
const uint8_t XmsMoveFailed = 0xA7;  // the scripted failure: an invalid length

// A driver from now on with freeKb KB free (at most 64 MB), or none.
void SetXmsDriver(bool present, uint32_t freeKb);
// The moves after the next count succeed no more, until the next ResetXms.
void FailXmsMovesAfter(uint32_t count);
uint16_t XmsHandlesHeld();
uint32_t XmsMovesMade();
// The bytes of block handle from offset on, count of them there; null past its end.
const uint8_t* ExtendedMemoryAt(uint16_t handle, uint32_t offset, uint32_t count);
// No driver, every block given back, the counts zero.
void ResetXms();
