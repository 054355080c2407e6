// Cursor and erase commands. They model a screen of the canvas's width and 25 rows:
// absolute positioning and cursor-down stop at row 25, although the canvas runs
// further down. Sums and differences are signed 16-bit and wrap; every final move
// goes through CursorTo, which keeps a position as the canvas does (a byte on a
// VGA). No command touches MaxRow.

#include "ansi/commands.h"
#include "ansi/interpreter.h"

const uint8_t* CommandParameters;
uint8_t CommandParameterLength;
uint8_t CommandParametersTaken;

void RunCommand(Command command, const uint8_t* parameters, uint8_t length) {
    CommandParameters = parameters;
    CommandParameterLength = length;
    CommandParametersTaken = 0;
    command();
}

uint8_t ParameterCount() {
    uint8_t count = 1;
    for (uint8_t i = 0; i < CommandParameterLength; i++) count += CommandParameters[i] == ';';
    return count;
}

static int16_t NextCount() {
    int16_t n = TakeParam();
    return n == 0 ? 1 : n;
}

// ESC [ n A — CUU, cursor up.
void CursorUp() {
    int16_t row = static_cast<int16_t>(CursorRow - NextCount());
    if (row < 1) row = 1;
    CursorTo(static_cast<uint16_t>(CursorColumn), static_cast<uint16_t>(row));
}

// ESC [ n B — CUD, cursor down; never below the screen's last row.
void CursorDown() {
    int16_t row = static_cast<int16_t>(CursorRow + NextCount());
    if (row > ScreenRows) row = ScreenRows;
    CursorTo(static_cast<uint16_t>(CursorColumn), static_cast<uint16_t>(row));
}

// ESC [ n C — CUF, cursor forward.
void CursorForward() {
    CursorTo(static_cast<uint16_t>(ColumnForward(CursorColumn, TakeParam())), static_cast<uint16_t>(CursorRow));
}

// ESC [ n D — CUB, cursor back.
void CursorBack() {
    int16_t column = static_cast<int16_t>(CursorColumn - NextCount());
    if (column < 1) column = 1;
    CursorTo(static_cast<uint16_t>(column), static_cast<uint16_t>(CursorRow));
}

// ESC [ row ; column H and ESC [ row ; column f — CUP, cursor position. No lower
// clamp: a negative value passes to CursorTo as it is.
void CursorPosition() {
    int16_t row = NextCount();
    int16_t column = NextCount();
    if (row > ScreenRows) row = ScreenRows;
    if (column > static_cast<int16_t>(Canvas.Columns)) column = static_cast<int16_t>(Canvas.Columns);
    CursorTo(static_cast<uint16_t>(column), static_cast<uint16_t>(row));
}

// ESC [ J — ED, erase the screen: its rows become blanks in the current colours,
// whatever the parameter, and the cursor goes home.
void EraseScreen() {
    // Row by row: 25 rows of the widest canvas hold more cells than one fill counts.
    for (int16_t row = 1; row <= ScreenRows; row++) FillCells(1, row, Canvas.Columns, ' ');
    CursorTo(1, 1);
}

// ESC [ K — EL, erase to the end of the line. The column counts as CursorTo keeps
// it (on a VGA a byte: 255 is followed by 0), so at least one cell is blanked.
void EraseToLineEnd() {
    uint16_t column = static_cast<uint16_t>(CursorColumn & Canvas.PositionMask);
    if (column >= 1 && column <= Canvas.Columns) {
        FillCells(static_cast<int16_t>(column), CursorRow, static_cast<uint16_t>(Canvas.Columns - column + 1), ' ');
        return;
    }
    do {
        StoreCell(CellOffset(static_cast<int16_t>(column), CursorRow), ' ');
        column = static_cast<uint16_t>((column + 1) & Canvas.PositionMask);
    } while (column <= Canvas.Columns);
}

// ESC [ s — SCOSC, save the cursor position.
void SaveCursor() {
    SavedColumn = static_cast<uint16_t>(CursorColumn & Canvas.PositionMask);
    SavedRow = static_cast<uint16_t>(CursorRow & Canvas.PositionMask);
}

// ESC [ u — SCORC, restore the saved position.
void RestoreCursor() { CursorTo(SavedColumn, SavedRow); }
