// The formats of an art pack and how a picture's format is chosen. ANSI (with
// ASCII, NFO and DIZ text) goes through the interpreter; every other format has a
// loader of its own that fills the canvas with cells directly: XBin, BinaryText,
// ArtWorx, iCE Draw, TundraDraw, and PCBoard (whose colour codes the loader takes
// itself, the rest of its text going through the interpreter). A file of another
// kind (an image, an archive, a program...) is not drawn: the viewer says in one
// line what it is.
//
// The loaders read the file through the TextReader's blocks (TextAhead): every
// byte up to the SAUCE record, 1Ah included. They keep nothing but a few header
// fields: a font or palette goes on to the display in pieces as it is read.
#pragma once

#include <stdint.h>

#include "platform/bounded_text.h"

enum class PictureFormat : uint8_t {
    Ansi,  // text read as ANSI: ANSI, ASCII, NFO, DIZ and any other file
    XBin,
    BinaryText,
    ArtWorx,
    IceDraw,
    TundraDraw,
    PcBoard,
    NotArt,  // a file drift does not draw
};

// The name of a format as the user knows it.
TextRef FormatName(PictureFormat format);

// The format of the file the TextReader has just opened: its SAUCE record's data
// and file type first, then the magic its first bytes carry, then the name's
// extension, case-insensitive; ANSI when none of them names another. A record
// that says only "text" (ASCII, ANSi...) decides against the extension, not
// against a magic. Leaves the reader at the start of the file.
PictureFormat ChooseFormat(TextRef name);

// What a loader asks of the display beyond its cells: the pixels of a cell (8 for
// the formats drawn in 8-pixel fonts; 0: as the record asks) and bright
// backgrounds for attribute bit 7. Reset before each picture.
struct LoaderLook {
    uint8_t CellWidth;
    bool NonBlink;
};

// The loading of a picture, whatever its format.
struct LoaderState {
    // The pen of PutCell (below): its column and row from 0, and the columns of a row.
    uint16_t PenColumn, PenRow, PenColumns;
    PictureFormat LoadedFormat;  // the format of the picture loaded last
    // True when the picture shows nothing but the notice.
    bool NoticeOnly;
    // On a canvas of a screen's width (the VGA's 80 columns), a picture with cells
    // past its columns: SayColumnsLeftOut says that only its first are shown.
    bool ColumnsLeftOut;
    bool FirstScreenShown;  // the picture's first screen shown while the rest loads
    LoaderLook FormatLook;
    // One line about the picture loaded last, for row 25 after the view: what the
    // file is when it is not drawn, or that it is not what its header says and
    // nothing of it could be drawn; on a canvas of the whole picture, what a
    // picture cut at the canvas's row or byte limit left out, or that its record
    // asks for more columns than the canvas takes (drawn 80 wide). Empty when
    // there is nothing to say.
    BoundedText<80> PictureNotice;
    BoundedText<255> PieceText;  // one piece of the file being loaded, when it is gathered
};
extern LoaderState Loader;

// ---- what the loaders share ----

// The picture's first cells from the top left: the canvas opened for columns cells
// a row as for any picture (the record's look shown, the colours reset), the pen
// at column 0 of row 0.
void StartCells(uint16_t columns);
// A cell at the pen in attribute (and, with ColoursInUse, the current 24-bit
// colours), then the pen one column on, to the next row after columns. Cells past
// the canvas's width or row limit are dropped; MaxRow counts the rows written.
void PutCell(uint8_t character, uint8_t attribute);
// True once the pen is past the rows the canvas takes.
bool PictureFull();

// Up to count bytes of the file from the read position into into; how many there
// were. ReadPictureByte gives -1 at the end.
uint16_t ReadPictureBytes(uint8_t* into, uint16_t count);
int16_t ReadPictureByte();
// Skips count bytes; false when the file ended first.
bool SkipPictureBytes(uint32_t count);
// True once as much of the file is read as the canvas's byte limit lets a
// picture take: a loader whose cells can all land in one place stops there.
bool PastPictureByteLimit();

// The file's font and palette, read from the read position and handed to the
// display: glyphs characters of height bytes (false when the file ends first,
// the display then keeping its own font), and 16 colours of three 6-bit values.
bool TakeFont(uint16_t glyphs, uint8_t height);
void TakePalette(const uint8_t rgb[48]);
// A picture without a font of its own, drawn in the built-in font of that height
// (8, 14, 16 or 19 lines; the VGA's for any other).
void TakeFontHeight(uint8_t height);

// Nothing could be drawn: the notice says why, and stands in the picture's first
// row as well.
void SayNotDrawn(TextRef why);

// ---- the loaders: each reads the open file from its start ----
void LoadAnsiText();
// A notice that only the first columns of a picture with ColumnsLeftOut are shown.
void SayColumnsLeftOut();
void LoadXBin();
void LoadBinaryText();
void LoadArtWorx();
void LoadIceDraw();
void LoadTundraDraw();
void LoadPcBoard();

// The magics, for the format choice: the first count bytes of a file.
bool HasXBinMagic(const uint8_t* bytes, uint16_t count);
bool HasTundraDrawMagic(const uint8_t* bytes, uint16_t count);
bool HasIceDrawMagic(const uint8_t* bytes, uint16_t count);
bool HasArtWorxMagic(const uint8_t* bytes, uint16_t count);
