// Cursor and erase commands. They model a screen of 80 x 25: absolute positioning
// and cursor-down stop at row 25, although the canvas runs further down. Sums and
// differences are signed 16-bit and wrap; every final move goes through CursorTo,
// which takes column and row as bytes. No command touches MaxRow.

#include "canvas.h"
#include "commands.h"
#include "../platform/console.h"

// The number is cut at the first ";", or at the digit before which the number read
// so far is worth 2^28 or more; a number of 2^31 or more reads as 0.
int16_t ReadParam(const uint8_t* chars, uint8_t length, uint8_t& taken) {
    const uint32_t CutValue = 1UL << 28;
    const uint32_t TooLarge = 1UL << 31;
    uint32_t value = 0;
    uint8_t digits = 0;
    taken = length;  // no cut: the number is the whole text
    for (uint8_t i = 0; i < length; i++) {
        uint8_t c = chars[i];
        if (c == ';' || value >= CutValue) {
            taken = i + 1;
            break;
        }
        value = value * 10 + (c - '0');
        digits++;
    }
    if (digits == 0 || value >= TooLarge) return 0;
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

int16_t NextParam() {
    uint8_t length = ParamText.Length;
    uint8_t taken;
    int16_t value = ReadParam(ParamText.Chars, length, taken);
    for (uint8_t i = taken; i < length; i++) ParamText.Chars[i - taken] = ParamText.Chars[i];
    ParamText.Length = length - taken;
    return value;
}

static int16_t NextCount() {
    int16_t n = NextParam();
    return n == 0 ? 1 : n;
}

void CursorUp() {
    int16_t row = static_cast<int16_t>(CursorRow - NextCount());
    if (row < 1) row = 1;
    CursorTo(static_cast<uint8_t>(CursorColumn), static_cast<uint8_t>(row));
}

void CursorDown() {
    int16_t row = static_cast<int16_t>(CursorRow + NextCount());
    if (row > 25) row = 25;
    CursorTo(static_cast<uint8_t>(CursorColumn), static_cast<uint8_t>(row));
}

// A move past the right edge lands on column 1 of the same row, not on column 80.
void CursorForward() {
    int16_t column = static_cast<int16_t>(CursorColumn + NextCount());
    if (column > 80) column = 1;
    CursorTo(static_cast<uint8_t>(column), static_cast<uint8_t>(CursorRow));
}

void CursorBack() {
    int16_t column = static_cast<int16_t>(CursorColumn - NextCount());
    if (column < 1) column = 1;
    CursorTo(static_cast<uint8_t>(column), static_cast<uint8_t>(CursorRow));
}

// No lower clamp: a negative value passes to CursorTo as its low byte.
void CursorPosition() {
    int16_t row = NextCount();
    int16_t column = NextCount();
    if (row > 25) row = 25;
    if (column > 80) column = 80;
    CursorTo(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

void EraseScreen() {
    ClearConsoleWindow();
    CursorTo(1, 1);
}

// The column counts as a byte (255 is followed by 0); at least one cell is blanked.
void EraseToLineEnd() {
    uint8_t column = static_cast<uint8_t>(CursorColumn);
    do {
        StoreCell(CellOffset(column, CursorRow), ' ', CurrentAttribute);
        column++;
    } while (column <= 80);
}

void SaveCursor() {
    SavedColumn = static_cast<uint8_t>(CursorColumn);
    SavedRow = static_cast<uint8_t>(CursorRow);
}

void RestoreCursor() { CursorTo(SavedColumn, SavedRow); }
