// The picture's look on the machines held in memory: kept in Pc.Look for the
// displays to draw with. What a call asks beyond the look's bounds is not kept:
// a font of a height outside 1 to 32 leaves the font as it was, glyphs past the
// font's count are dropped. A font sets the text rows' height, as a VGA BIOS's
// loading of a font does (40:85h); the VGA's look gives the mode's back. A
// machine that asks for it (UseBiosPictureLook) loads the look into the VGA's
// font RAM and DAC through its video BIOS instead, as the PC does.

#include <string.h>

#include "platform/common/vga_look.h"
#include "platform/emulated/pc.h"

void ResetPictureLook() {
    if (Pc.LookThroughBios) return VgaResetLook();
    PictureLookState& look = Pc.Look;
    if (look.OwnFont || look.Font != BuiltInFont::Vga) Pc.CellHeight = ModeCellHeight();
    look.Font = BuiltInFont::Vga;
    look.OwnFont = false;
    look.GlyphHeight = 0;
    look.GlyphCount = 256;
    look.OwnPalette = false;
    // The glyphs are read only while OwnFont is set, and BeginPictureFont clears
    // them: 16 KB left as they are, not cleared for every picture.
    memset(look.Palette, 0, sizeof look.Palette);
}

void UsePictureFont(BuiltInFont font) {
    if (Pc.LookThroughBios) return VgaUseFont(font);
    PictureLookState& look = Pc.Look;
    look.Font = font;
    look.OwnFont = false;
    look.GlyphHeight = 0;
    look.GlyphCount = 256;
    Pc.CellHeight = BuiltInFontHeight(font);
}

void BeginPictureFont(uint16_t glyphs, uint8_t height) {
    if (Pc.LookThroughBios) return VgaBeginFont(glyphs, height);
    if (height == 0 || height > LargestGlyphHeight) return;
    PictureLookState& look = Pc.Look;
    look.OwnFont = true;
    look.GlyphHeight = height;
    look.GlyphCount = glyphs > 256 ? ExtendedGlyphCount : 256;
    memset(look.Glyphs, 0, sizeof look.Glyphs);
    Pc.CellHeight = height;
}

void LoadPictureGlyphs(uint16_t first, uint16_t count, const uint8_t* bits) {
    if (Pc.LookThroughBios) return VgaLoadGlyphs(first, count, bits);
    PictureLookState& look = Pc.Look;
    if (!look.OwnFont || first >= look.GlyphCount) return;
    if (count > look.GlyphCount - first) count = static_cast<uint16_t>(look.GlyphCount - first);
    for (uint16_t g = 0; g < count; g++) {
        memcpy(look.Glyphs + (first + g) * LargestGlyphHeight, bits + g * look.GlyphHeight, look.GlyphHeight);
    }
}

void SetPicturePalette(const uint8_t rgb[3 * PaletteColours]) {
    if (Pc.LookThroughBios) return VgaSetPalette(rgb);
    PictureLookState& look = Pc.Look;
    for (int i = 0; i < 3 * PaletteColours; i++) look.Palette[i] = rgb[i] & 0x3F;
    look.OwnPalette = true;
}
