// The emulated PC's conventional memory as DOS hands it out (int 21h AH=48h and
// 49h of machine.h): a scripted number of free paragraphs from FirstFreeSegment
// on, given out first fit in blocks and taken back, each block's bytes held in
// memory for the PC's canvas of the whole picture (platform/common/pc_canvas.h).
#pragma once

#include <stdint.h>

const uint16_t FirstFreeSegment = 0x0800;             // the program below it, as DOS loads one
const uint32_t MostFreeParagraphs = 0xA000 - 0x0800;  // up to 640 KB
const uint32_t UsualFreeParagraphs = 560UL * 64;      // 560 KB, after ResetDosMemory

// How much is free from now on, at most MostFreeParagraphs; blocks held stay held.
void SetFreeParagraphs(uint32_t paragraphs);
// The bytes of conventional memory from segment:0 on.
uint8_t* ConventionalMemoryAt(uint16_t segment);
// The blocks given out and not yet taken back.
uint16_t DosBlocksHeld();
// Every block taken back and UsualFreeParagraphs free.
void ResetDosMemory();
