// The text canvas and the byte interpreter. The canvas is the machine's (see
// platform/canvas.h): on a VGA, colour text video memory itself, 80 cells a row,
// row 1 at offset 0 and every row directly below the one before, so a picture may
// run far below the 25 rows the screen shows; elsewhere as wide as the picture's
// record asks and thousands of rows tall. Wherever a VGA has 80 columns and 255
// rows, the canvas's own width and row limit count.
#pragma once

#include <stdint.h>

#include "ansi/music.h"
#include "platform/bounded_text.h"
#include "platform/canvas.h"

// What the picture's own ESC [ ? 33 h and ESC [ ? 33 l asked, the last one read:
// the display is switched at once (attribute bit 7 a bright background, or
// blinking), as the SAUCE record's iCE flag switches it. The viewer sets it to
// IceNotAsked before each picture.
enum class IceRequest : uint8_t { NotAsked, ColoursOn, ColoursOff };

// The interpreter's state, kept between fed texts so that a sequence split between
// two of them acts as if it came in one.
struct InterpreterState {
    // The 24-bit colours cells are written in, beside CurrentAttribute: 0 for none,
    // else CanvasColourSet or'ed with 0xRRGGBB. Only a canvas with Colours keeps them.
    uint32_t ForegroundColour;
    uint32_t BackgroundColour;
    // The parameters of the sequence whose command is running: ParamText as
    // collected, or, when the whole sequence came in one fed text, the same bytes
    // where they lie in it. A command takes them from the front with TakeParam
    // (commands.h).
    const uint8_t* CommandParameters;
    int16_t CursorColumn;  // column of the next cell write, 1-based, normally 1..Columns
    int16_t CursorRow;     // row of the next cell write, 1-based, not limited
    uint16_t MaxRow;       // largest CursorRow after a rendered byte: the picture's height
    uint16_t SavedColumn;  // saved by ESC [ s, kept as CursorTo keeps a position
    uint16_t SavedRow;
    // How often the cursor went back to the top of the screen after cells were
    // drawn (MaxRow above 0): an erase of the screen, a cursor position on row 1,
    // or a cursor-up to row 1 from the screen's last row or below; what tells an
    // animation drawn over one screen. The viewer sets it to 0 before each picture.
    uint16_t ScreenReturns;
    // Of those, the erases of the screen; and the one of them (1 the first, 0 none)
    // that leaves the screen as it stands, for the viewer drawing an animation's
    // last frame again without the erase that ended the file.
    uint16_t ScreenErases;
    uint16_t EraseKept;
    uint8_t ParserState;  // ParserText, ParserEscape, ParserSequence or ParserMusic
    // True inside an ESC [ sequence whose first byte after the "[" was "?": a
    // private mode, of which only 33 with "h" or "l" (iCE colours on, off) acts.
    bool PrivateSequence;
    // True once a 24-bit colour has been set in this picture: from then on every
    // cell written also stores its colour pair.
    bool ColoursInUse;
    IceRequest StreamIceColours;
    uint8_t CommandParameterLength;
    uint8_t CommandParametersTaken;
    // Whether ESC [ M introduces music: set by the viewer for each picture, from
    // the user's setting and the picture's record (an ANSiMation's).
    bool MusicOnM;
    MusicState Music;            // the picture's tunes (ansi/music.h)
    BoundedText<255> ParamText;  // digits and semicolons of the sequence being collected
};
extern InterpreterState Interpreter;

const uint8_t ParserText = 0;
const uint8_t ParserEscape = 1;
const uint8_t ParserSequence = 2;
const uint8_t ParserMusic = 3;  // ANSI music (ansi/music.h) up to its 0Eh

// The screen the cursor commands model, whatever the canvas's height: absolute
// moves and cursor-down stop at its last row, erasing the screen blanks its rows.
const int16_t CommandScreenRows = 25;

void InitInterpreter();

// Keeps the bits of column and row that Canvas.PositionMask names: on a VGA every
// move through here takes row and column modulo 256.
void CursorTo(uint16_t column, uint16_t row);
// A column or row as CursorTo keeps it.
inline int16_t KeptPosition(uint16_t position) { return static_cast<int16_t>(position & Canvas.PositionMask); }

void FeedByte(uint8_t b);
void FeedText(TextRef text);
// Feeds the text from its start, in the text state, as FeedText would, up to the
// first byte that is neither a cell (a byte from 20h up, or a control byte drawn
// as its glyph: none of BEL, BS, HT, LF, VT, FF, CR, 1Ah, ESC) nor in a whole ESC [ sequence of digits and
// semicolons ending in m, C, D or t, or in A by a count of 1 or more; gives how many
// bytes it fed (none outside the text state). Such bytes move the cursor along its
// row, up, and down only where a cell wraps.
uint8_t FeedRowText(TextRef text);

// Ends the sequence being collected: ParserState 0, ParamText empty.
void EndSequence();

// Byte offset of the cell (column, row), both 1-based, taken modulo
// Canvas.OffsetMask + 1 (64 KB on a VGA).
inline uint32_t CellOffset(int16_t column, int16_t row) {
    int32_t offset = (static_cast<int32_t>(row) - 1) * (Canvas.Columns * 2) + (static_cast<int32_t>(column) - 1) * 2;
    return static_cast<uint32_t>(offset) & Canvas.OffsetMask;
}

// One cell in CurrentAttribute and, once colours are in use, the current colours.
void StoreCell(uint32_t offset, uint8_t character);
// count cells of character from the cell (column, row) on, to the right along the
// canvas's offsets, as that many StoreCell calls would write them.
void FillCells(int16_t column, int16_t row, uint16_t count, uint8_t character);
