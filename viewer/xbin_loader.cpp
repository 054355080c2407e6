// XBin, as its 1996 layout has it: "XBIN" 1Ah, the width and height in cells
// (16-bit), the font's height (1 to 32 scan lines) and the flags; then the palette
// (16 colours of three 6-bit values) and the font (256 or 512 characters of
// font-height bytes) where the flags have them; then the cells, character and
// attribute, row after row, plain or in runs.

#include "viewer/picture_formats.h"

#include "ansi/interpreter.h"
#include "viewer/viewer.h"

const uint8_t XBinHeaderBytes = 11;
const uint8_t XBinWidthOffset = 5;
const uint8_t XBinHeightOffset = 7;
const uint8_t XBinFontHeightOffset = 9;
const uint8_t XBinFlagsOffset = 10;

const uint8_t XBinPaletteFlag = 0x01;
const uint8_t XBinFontFlag = 0x02;
const uint8_t XBinCompressedFlag = 0x04;
const uint8_t XBinNonBlinkFlag = 0x08;       // attribute bit 7 brightens the background
const uint8_t XBin512CharactersFlag = 0x10;  // attribute bit 3 selects the font's second 256

const uint8_t XBinPaletteBytes = 48;
const uint8_t XBinMostFontHeight = 32;
const uint8_t XBinUsualFontHeight = 16;

// A run's first byte: the kind in bits 6-7, the cells less one in bits 0-5.
const uint8_t XBinRunKindShift = 6;
const uint8_t XBinRunCountMask = 0x3F;
enum XBinRunKind : uint8_t {
    XBinPlainRun,      // count characters and attributes
    XBinCharacterRun,  // one character, then count attributes
    XBinAttributeRun,  // one attribute, then count characters
    XBinCellRun,       // one character and attribute, count times
};

bool HasXBinMagic(const uint8_t* bytes, uint16_t count) {
    return count >= 5 && bytes[0] == 'X' && bytes[1] == 'B' && bytes[2] == 'I' && bytes[3] == 'N' && bytes[4] == 0x1A;
}

static uint16_t Word(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

// The cells of width x height as runs describe them, as far as the data goes.
static void PutRuns(uint32_t cells) {
    while (cells > 0 && !PictureFull()) {
        int16_t head = ReadPictureByte();
        if (head < 0) return;
        uint8_t kind = static_cast<uint8_t>(head) >> XBinRunKindShift;
        uint8_t count = static_cast<uint8_t>((head & XBinRunCountMask) + 1);
        if (count > cells) count = static_cast<uint8_t>(cells);
        int16_t character = 0, attribute = 0;
        if (kind == XBinCharacterRun || kind == XBinCellRun) character = ReadPictureByte();
        if (kind == XBinAttributeRun || kind == XBinCellRun) attribute = ReadPictureByte();
        if (character < 0 || attribute < 0) return;
        for (uint8_t i = 0; i < count; i++) {
            if (kind == XBinPlainRun || kind == XBinAttributeRun) {
                character = ReadPictureByte();
                if (character < 0) return;
            }
            if (kind == XBinPlainRun || kind == XBinCharacterRun) {
                attribute = ReadPictureByte();
                if (attribute < 0) return;
            }
            PutCell(static_cast<uint8_t>(character), static_cast<uint8_t>(attribute));
        }
        cells -= count;
    }
}

static void PutPlainCells(uint32_t cells) {
    uint8_t pairs[256];
    while (cells > 0 && !PictureFull()) {
        uint16_t wanted = cells < 128 ? static_cast<uint16_t>(cells * 2) : 256;
        uint16_t got = ReadPictureBytes(pairs, wanted);
        for (uint16_t i = 0; i + 1 < got; i += 2) PutCell(pairs[i], pairs[i + 1]);
        if (got < wanted) return;
        cells -= got / 2;
    }
}

void LoadXBin() {
    uint8_t header[XBinHeaderBytes];
    if (ReadPictureBytes(header, XBinHeaderBytes) < XBinHeaderBytes || !HasXBinMagic(header, XBinHeaderBytes)) {
        StartCells(0);
        SayNotDrawn("Not an XBin: its header is cut short or wrong");
        return;
    }
    uint16_t width = Word(header + XBinWidthOffset), height = Word(header + XBinHeightOffset);
    uint8_t fontHeight = header[XBinFontHeightOffset], flags = header[XBinFlagsOffset];
    bool fontHeightKnown = fontHeight >= 1 && fontHeight <= XBinMostFontHeight;
    if (flags & XBinPaletteFlag) {
        uint8_t rgb[XBinPaletteBytes];
        if (ReadPictureBytes(rgb, XBinPaletteBytes) == XBinPaletteBytes) TakePalette(rgb);
    }
    if (flags & XBinFontFlag) {
        // Bytes of a font of an impossible height are read past unseen: the cells
        // still stand where the header puts them.
        uint16_t glyphs = flags & XBin512CharactersFlag ? 512 : 256;
        if (fontHeightKnown) {
            TakeFont(glyphs, fontHeight);
        } else {
            SkipPictureBytes(static_cast<uint32_t>(glyphs) * fontHeight);
        }
    } else {
        // No font of its own: the built-in one of that height, 512 characters
        // meaning nothing without a second 256.
        TakeFontHeight(fontHeightKnown ? fontHeight : XBinUsualFontHeight);
    }
    Loader.FormatLook.NonBlink = (flags & XBinNonBlinkFlag) != 0;
    Loader.FormatLook.CellWidth = 8;
    if (width == 0 || height == 0) {
        StartCells(0);
        SayNotDrawn("An XBin of no cells: its width or height is 0");
        return;
    }
    StartCells(width);
    uint32_t cells = static_cast<uint32_t>(width) * height;
    if (flags & XBinCompressedFlag) {
        PutRuns(cells);
    } else {
        PutPlainCells(cells);
    }
    if (Interpreter.MaxRow == 0) SayNotDrawn("An XBin without cells: its data is missing");
}
