// What a picture asks of the display beyond its cells and colours: the font its
// characters are drawn in, its sixteen colours, and whether attribute bit 3
// selects a second set of 256 characters. The viewer asks it before loading a
// picture and the machine keeps it for the display: the Linux displays and
// drift-render draw with it; the PC loads it into the VGA's font RAM and DAC.
#pragma once

#include <stdint.h>

// The fonts a SAUCE record names that drift has built in.
enum class BuiltInFont : uint8_t {
    Vga,              // "IBM VGA": 8x16, the default
    Vga50,            // "IBM VGA50": 8x8, 50 rows to a screen
    Vga25G,           // "IBM VGA25G": 8x19
    Ega,              // "IBM EGA": 8x14
    Ega43,            // "IBM EGA43": 8x8
    Topaz1,           // "Amiga Topaz 1"
    Topaz1Plus,       // "Amiga Topaz 1+"
    Topaz2,           // "Amiga Topaz 2"
    Topaz2Plus,       // "Amiga Topaz 2+"
    PotNoodle,        // "Amiga P0T-NOoDLE"
    MicroKnight,      // "Amiga MicroKnight"
    MicroKnightPlus,  // "Amiga MicroKnight+"
    MoSoul,           // "Amiga mO'sOul"
};

const uint8_t LargestGlyphHeight = 32;  // scan lines of a character cell at most
const uint16_t ExtendedGlyphCount = 512;
const uint8_t PaletteColours = 16;

// Back to the VGA's look: the built-in VGA font, the VGA's sixteen colours, 256
// characters. The viewer calls it before each picture.
void ResetPictureLook();
// The picture's font: one drift has built in,
void UsePictureFont(BuiltInFont font);
// or the file's own: `glyphs` (256 or 512) characters of `height` (1 to 32)
// scan lines, given in pieces by LoadPictureGlyphs: `count` characters from
// `first`, `height` bytes each, one byte a scan line, bit 7 the leftmost pixel.
void BeginPictureFont(uint16_t glyphs, uint8_t height);
void LoadPictureGlyphs(uint16_t first, uint16_t count, const uint8_t* bits);
// The picture's sixteen colours as the VGA's DAC takes them: red, green, blue,
// 0 to 63 each, colour 0 first.
void SetPicturePalette(const uint8_t rgb[3 * PaletteColours]);

// The scan lines of a cell in a built-in font as drift draws it. A font no package
// has is drawn in the one it falls back to: "IBM VGA25G" in the VGA's 8x16, every
// Amiga font in the one Amiga font, 8x16 (its 8x8 at the Amiga's tall pixels).
inline uint8_t BuiltInFontHeight(BuiltInFont font) {
    switch (font) {
        case BuiltInFont::Vga50:
        case BuiltInFont::Ega43:
            return 8;
        case BuiltInFont::Ega:
            return 14;
        default:
            return 16;
    }
}

// The Amiga's fonts: ISO 8859-1 text, 8-pixel letter spacing.
inline bool IsAmigaFont(BuiltInFont font) { return font >= BuiltInFont::Topaz1; }
