// The picture's look on the PC: loaded into the VGA's font RAM, character map
// select, palette registers and DAC through the video BIOS.

#include "platform/picture_look.h"

#include "platform/common/vga_look.h"

void ResetPictureLook() { VgaResetLook(); }
void UsePictureFont(BuiltInFont font) { VgaUseFont(font); }
void BeginPictureFont(uint16_t glyphs, uint8_t height) { VgaBeginFont(glyphs, height); }
void LoadPictureGlyphs(uint16_t first, uint16_t count, const uint8_t* bits) { VgaLoadGlyphs(first, count, bits); }
void SetPicturePalette(const uint8_t rgb[3 * PaletteColours]) { VgaSetPalette(rgb); }
