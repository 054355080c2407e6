// The text canvas and the byte interpreter. The canvas is colour text video memory
// itself: 80 cells a row, row 1 at offset 0 and every row directly below the one
// before, so a picture may run far below the 25 rows the screen shows.
#pragma once

#include <stdint.h>

#include "../platform/bounded_text.h"

extern int16_t CursorColumn;        // column of the next cell write, 1-based, normally 1..80
extern int16_t CursorRow;           // row of the next cell write, 1-based, not limited
extern uint16_t MaxRow;             // largest CursorRow after a rendered byte: the picture's height
extern uint16_t VideoSegment;       // segment of the canvas, B800h after InitInterpreter
extern uint8_t ParserState;         // 0 text, 1 after ESC, 2 inside ESC [
extern BoundedText<255> ParamText;  // digits and semicolons of the sequence being collected
extern uint8_t SavedColumn;         // saved by ESC [ s
extern uint8_t SavedRow;

const uint8_t ParserText = 0;
const uint8_t ParserEscape = 1;
const uint8_t ParserSequence = 2;

void InitInterpreter();

// Both arguments are bytes: every move through here takes row and column modulo 256.
void CursorTo(uint8_t column, uint8_t row);

void FeedByte(uint8_t b);
void FeedText(TextRef text);

// Ends the sequence being collected: ParserState 0, ParamText empty.
void EndSequence();

// Byte offset of the cell (column, row), both 1-based, modulo 65536.
inline uint16_t CellOffset(int16_t column, int16_t row) {
    return static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2);
}

// Stores character and attribute of one cell: two byte stores into video memory.
void StoreCell(uint16_t offset, uint8_t character, uint8_t attribute);
