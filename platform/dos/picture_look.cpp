// The picture's look on the PC: the VGA's font and colours stay as they are for
// now; loading the font RAM and the DAC comes with the PC's own drawing of fonts.

#include "platform/picture_look.h"

void ResetPictureLook() {}
void UsePictureFont(BuiltInFont) {}
void BeginPictureFont(uint16_t, uint8_t) {}
void LoadPictureGlyphs(uint16_t, uint16_t, const uint8_t*) {}
void SetPicturePalette(const uint8_t*) {}
