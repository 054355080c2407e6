// The picture's look on a VGA, through the video BIOS's font and palette calls:
// a file's font into font RAM (block 0, and block 1 for the second 256 of 512
// characters, which attribute bit 3 chooses through the character map select),
// the BIOS's own fonts by name, a file's sixteen colours into the DAC with the
// palette registers mapping the text colours onto them. The PC's picture look is
// this; the emulated PC's is this where the machine asks for it
// (UseBiosPictureLook): a part of those machines, not of the system. What a
// picture changed is given back by VgaResetLook: the BIOS font of the rows' usual
// height, the character map select, the palette registers and the DAC's colours
// as they were read before the first change.
#pragma once

#include <stdint.h>

#include "platform/picture_look.h"

void VgaResetLook();
void VgaUseFont(BuiltInFont font);
void VgaBeginFont(uint16_t glyphs, uint8_t height);
void VgaLoadGlyphs(uint16_t first, uint16_t count, const uint8_t* bits);
void VgaSetPalette(const uint8_t rgb[3 * PaletteColours]);

// Nothing changed and nothing read, as at the program's start: for a machine
// started afresh.
void VgaForgetLook();
