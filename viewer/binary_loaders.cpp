// The formats of character and attribute pairs: BinaryText (nothing but the
// pairs), ArtWorx (a header with a palette and a font before them) and iCE Draw
// (a header with its window, pairs with runs, then a font and a palette).

#include "viewer/picture_formats.h"

#include "viewer/text_reader.h"
#include "viewer/viewer.h"

const uint8_t FontHeight = 16;  // ArtWorx's and iCE Draw's fonts: 8 x 16
const uint16_t FontBytes = 256 * FontHeight;
const uint8_t PaletteBytes = 48;

// Pairs from the read position to the end of the data (or bytes of them), as far
// as the canvas takes them.
static void PutPairs(uint32_t bytes) {
    uint8_t pairs[256];
    while (bytes >= 2 && !PictureFull()) {
        uint16_t wanted = bytes < 256 ? static_cast<uint16_t>(bytes & ~1UL) : 256;
        uint16_t got = ReadPictureBytes(pairs, wanted);
        for (uint16_t i = 0; i + 1 < got; i += 2) PutCell(pairs[i], pairs[i + 1]);
        if (got < wanted) return;
        bytes -= got;
    }
}

// ---- BinaryText ----

const uint16_t BinaryTextUsualColumns = 160;

void LoadBinaryText() {
    uint16_t columns = RecordedColumns();
    StartCells(columns == 0 ? BinaryTextUsualColumns : columns);
    PutPairs(Reader.TextBytes);
}

// ---- ArtWorx ----
//
// A version byte, the EGA's 64 colours (three 6-bit values each), an 8 x 16 font
// and the pairs, 80 to a row. Its text colours are the EGA's: colour n is the
// palette's entry that the EGA's palette register n selects by default.

const uint8_t ArtWorxVersion = 1;
const uint8_t ArtWorxEgaColours = 64;
const uint16_t ArtWorxHeaderBytes = 1 + 3 * ArtWorxEgaColours + FontBytes;
const uint8_t ArtWorxColumns = 80;
static const uint8_t EgaPaletteRegisters[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The version byte, the 64 colours all within six bits, and room for the font.
bool HasArtWorxMagic(const uint8_t* bytes, uint16_t count) {
    if (count < 1 + 3 * ArtWorxEgaColours || bytes[0] != ArtWorxVersion || Reader.TextBytes < ArtWorxHeaderBytes)
        return false;
    for (uint16_t i = 1; i <= 3 * ArtWorxEgaColours; i++) {
        if (bytes[i] > 63) return false;
    }
    return true;
}

void LoadArtWorx() {
    Loader.FormatLook.NonBlink = true;
    Loader.FormatLook.CellWidth = 8;
    uint8_t version, ega[3 * ArtWorxEgaColours];
    bool whole = ReadPictureBytes(&version, 1) == 1 && ReadPictureBytes(ega, sizeof ega) == sizeof ega;
    if (whole) {
        uint8_t rgb[PaletteBytes];
        for (uint8_t c = 0; c < 16; c++) {
            for (uint8_t k = 0; k < 3; k++) rgb[3 * c + k] = ega[3 * EgaPaletteRegisters[c] + k] & 63;
        }
        TakePalette(rgb);
        whole = TakeFont(256, FontHeight);
    }
    StartCells(ArtWorxColumns);
    PutPairs(Reader.TextBytes);
    if (!whole) SayNotDrawn("Not an ArtWorx picture: its header is cut short");
}

// ---- iCE Draw ----
//
// 04h "1.4", then the window the picture fills, x1, y1, x2, y2 (16-bit, 0-based,
// x2 the last column); the pairs, where the pair 01h 00h begins a run: a 16-bit
// count, then the character and attribute it repeats; at the end of the data an
// 8 x 16 font and the palette.

const uint8_t IceDrawHeaderBytes = 12;
const uint8_t IceDrawX1Offset = 4;
const uint8_t IceDrawX2Offset = 8;
const uint16_t IceDrawTrailerBytes = FontBytes + PaletteBytes;

bool HasIceDrawMagic(const uint8_t* bytes, uint16_t count) {
    return count >= 4 && bytes[0] == 0x04 && bytes[1] == '1' && bytes[2] == '.' && bytes[3] == '4';
}

static uint16_t Word(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

static void PutIceDrawCells(uint32_t bytes) {
    uint8_t pair[4];
    while (bytes >= 2 && !PictureFull()) {
        if (ReadPictureBytes(pair, 2) < 2) return;
        bytes -= 2;
        if (pair[0] != 1 || pair[1] != 0) {
            PutCell(pair[0], pair[1]);
            continue;
        }
        if (bytes < 4 || ReadPictureBytes(pair, 4) < 4) return;
        bytes -= 4;
        // A run reaches no further than the canvas's rows: a count past them is cut.
        for (uint16_t n = Word(pair); n > 0 && !PictureFull(); n--) PutCell(pair[2], pair[3]);
    }
}

void LoadIceDraw() {
    Loader.FormatLook.NonBlink = true;
    Loader.FormatLook.CellWidth = 8;
    uint8_t header[IceDrawHeaderBytes];
    uint16_t x1 = 0, x2 = 0;
    bool whole = ReadPictureBytes(header, IceDrawHeaderBytes) == IceDrawHeaderBytes;
    if (whole) {
        x1 = Word(header + IceDrawX1Offset);
        x2 = Word(header + IceDrawX2Offset);
    }
    if (!whole || x2 < x1) {
        StartCells(0);
        SayNotDrawn(whole ? "Not an iCE Draw picture: its window ends before it begins"
                          : "Not an iCE Draw picture: its header is cut short");
        return;
    }
    // Without room for the font and palette, the data runs to the end of the file.
    uint32_t data = Reader.TextBytes - IceDrawHeaderBytes;
    bool trailer = data >= IceDrawTrailerBytes;
    if (trailer) data -= IceDrawTrailerBytes;
    StartCells(static_cast<uint16_t>(x2 - x1 + 1));
    PutIceDrawCells(data);
    if (!trailer) return;
    uint32_t fontStart = Reader.TextBytes - IceDrawTrailerBytes;
    if (TextConsumed() > fontStart || !SkipPictureBytes(fontStart - TextConsumed())) return;
    if (!TakeFont(256, FontHeight)) return;
    uint8_t rgb[PaletteBytes];
    if (ReadPictureBytes(rgb, PaletteBytes) == PaletteBytes) TakePalette(rgb);
}
