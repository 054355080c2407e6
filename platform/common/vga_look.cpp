#include "platform/common/vga_look.h"

#include "platform/machine.h"

// The sequencer's character map select with block 0 shown where attribute bit 3
// is 0 and block 1 where it is 1 (map A, bits 2-3 of the register).
const uint8_t SecondBlockOnBit3 = 0x04;
const uint8_t FirstBlock = 0;  // glyphs 0-255 go to block 0, 256-511 to block 1
const uint8_t SecondBlock = 1;

static struct {
    bool FontChanged;     // font RAM's block 0 (and block 1 with the map select) hold a picture's font
    uint8_t UsualHeight;  // the rows' scan lines before the font changed
    uint16_t Glyphs;      // the picture's own font: 256 or 512 glyphs, 0 without one
    uint8_t Height;       // and its scan lines
    bool ColoursSaved;    // Registers and Dac hold the colours before the first change
    bool ColoursChanged;  // the palette registers or the DAC differ from those
    bool OwnPalette;      // DAC colours 0-15 hold the picture's
    uint8_t Registers[PaletteRegisterBytes];
    uint8_t Dac[3 * PaletteColours];
} Look;

static void NoteFontChange() {
    if (!Look.FontChanged) Look.UsualHeight = BiosCellHeight();
    Look.FontChanged = true;
}

static void SaveColours() {
    if (Look.ColoursSaved) return;
    BiosReadPaletteRegisters(Look.Registers);
    BiosReadDacColours(0, PaletteColours, Look.Dac);
    Look.ColoursSaved = true;
}

// The palette registers for the picture: its own colours are DAC colours 0-15,
// else the ones the registers had; with 512 characters attribute bit 3 chooses a
// glyph, not a brighter colour, so colours 8-15 show as 0-7.
static void MapColours() {
    SaveColours();
    uint8_t registers[PaletteRegisterBytes];
    for (uint8_t i = 0; i < PaletteColours; i++) {
        uint8_t colour = Look.Glyphs > 256 ? static_cast<uint8_t>(i & 7) : i;
        registers[i] = Look.OwnPalette ? colour : Look.Registers[colour];
    }
    registers[PaletteColours] = Look.Registers[PaletteColours];
    BiosSetPaletteRegisters(registers);
    Look.ColoursChanged = true;
}

void VgaResetLook() {
    if (Look.FontChanged) {
        if (Look.Glyphs > 256) BiosSelectCharacterMaps(0);
        BiosLoadRomFont(Look.UsualHeight == 8 || Look.UsualHeight == 14 ? Look.UsualHeight : 16);
    }
    Look.FontChanged = false;
    Look.Glyphs = 0;
    Look.OwnPalette = false;
    if (Look.ColoursChanged) {
        BiosSetPaletteRegisters(Look.Registers);
        BiosSetDacColours(0, PaletteColours, Look.Dac);
    }
    Look.ColoursChanged = false;
}

void VgaForgetLook() { Look = {}; }

// The BIOS has the 8- and 14-line fonts; VGA25G's 19 lines and the Amiga's fonts
// it has not: those pictures show in the VGA's own 16-line font.
void VgaUseFont(BuiltInFont font) {
    uint8_t height = BuiltInFontHeight(font);
    if (height == 16) return;
    NoteFontChange();
    BiosLoadRomFont(height);
}

void VgaBeginFont(uint16_t glyphs, uint8_t height) {
    if (height == 0 || height > LargestGlyphHeight) return;
    NoteFontChange();
    bool extended = glyphs > 256, wasExtended = Look.Glyphs > 256;
    Look.Glyphs = extended ? ExtendedGlyphCount : 256;
    Look.Height = height;
    if (extended) BiosSelectCharacterMaps(SecondBlockOnBit3);
    if (extended || wasExtended) MapColours();
}

void VgaLoadGlyphs(uint16_t first, uint16_t count, const uint8_t* bits) {
    if (Look.Glyphs == 0 || first >= Look.Glyphs) return;
    if (count > Look.Glyphs - first) count = static_cast<uint16_t>(Look.Glyphs - first);
    if (first < 256) {
        uint16_t inFirst = count < 256 - first ? count : static_cast<uint16_t>(256 - first);
        BiosLoadUserFont(FirstBlock, first, inFirst, Look.Height, bits);
        bits += inFirst * Look.Height;
        first = static_cast<uint16_t>(first + inFirst);
        count = static_cast<uint16_t>(count - inFirst);
    }
    if (count > 0) BiosLoadUserFont(SecondBlock, static_cast<uint16_t>(first - 256), count, Look.Height, bits);
}

void VgaSetPalette(const uint8_t rgb[3 * PaletteColours]) {
    SaveColours();
    BiosSetDacColours(0, PaletteColours, rgb);
    Look.OwnPalette = true;
    MapColours();
}
