// Cursor and erase commands. They model a screen of the canvas's width and 25 rows:
// absolute positioning and cursor-down stop at row 25, although the canvas runs
// further down. Sums and differences are signed 16-bit and wrap; every final move
// goes through CursorTo, which keeps a position as the canvas does (a byte on a
// VGA). No command touches MaxRow.

#include "ansi/commands.h"
#include "ansi/interpreter.h"

// A move of the cursor to row 1 once cells were drawn: the screen is drawn again.
static void CountScreenReturn() {
    if (Interpreter.MaxRow != 0 && Interpreter.ScreenReturns != 0xFFFF) Interpreter.ScreenReturns++;
}

void RunCommand(Command command, const uint8_t* parameters, uint8_t length) {
    Interpreter.CommandParameters = parameters;
    Interpreter.CommandParameterLength = length;
    Interpreter.CommandParametersTaken = 0;
    command();
}

uint8_t ParameterCount() {
    uint8_t count = 1;
    for (uint8_t i = 0; i < Interpreter.CommandParameterLength; i++) count += Interpreter.CommandParameters[i] == ';';
    return count;
}

static int16_t NextCount() {
    int16_t n = TakeParam();
    return n == 0 ? 1 : n;
}

// ESC [ n A — CUU, cursor up.
void CursorUp() {
    int16_t row = static_cast<int16_t>(Interpreter.CursorRow - NextCount());
    if (row < 1) row = 1;
    if (row == 1 && Interpreter.CursorRow >= CommandScreenRows) CountScreenReturn();
    CursorTo(static_cast<uint16_t>(Interpreter.CursorColumn), static_cast<uint16_t>(row));
}

// ESC [ n B — CUD, cursor down; never below the screen's last row.
void CursorDown() {
    int16_t row = static_cast<int16_t>(Interpreter.CursorRow + NextCount());
    if (row > CommandScreenRows) row = CommandScreenRows;
    CursorTo(static_cast<uint16_t>(Interpreter.CursorColumn), static_cast<uint16_t>(row));
}

// ESC [ n C — CUF, cursor forward.
void CursorForward() {
    CursorTo(static_cast<uint16_t>(ColumnForward(Interpreter.CursorColumn, TakeParam())),
             static_cast<uint16_t>(Interpreter.CursorRow));
}

// ESC [ n D — CUB, cursor back.
void CursorBack() {
    int16_t column = static_cast<int16_t>(Interpreter.CursorColumn - NextCount());
    if (column < 1) column = 1;
    CursorTo(static_cast<uint16_t>(column), static_cast<uint16_t>(Interpreter.CursorRow));
}

// ESC [ row ; column H and ESC [ row ; column f — CUP, cursor position. No lower
// clamp: a negative value passes to CursorTo as it is.
void CursorPosition() {
    int16_t row = NextCount();
    int16_t column = NextCount();
    if (row > CommandScreenRows) row = CommandScreenRows;
    if (column > static_cast<int16_t>(Canvas.Columns)) column = static_cast<int16_t>(Canvas.Columns);
    if (row == 1) CountScreenReturn();
    CursorTo(static_cast<uint16_t>(column), static_cast<uint16_t>(row));
}

// ESC [ J — ED, erase the screen: its rows become blanks in the current colours,
// whatever the parameter, and the cursor goes home.
void EraseScreen() {
    // Row by row: 25 rows of the widest canvas hold more cells than one fill counts.
    if (Interpreter.MaxRow != 0 && Interpreter.ScreenErases != 0xFFFF) Interpreter.ScreenErases++;
    if (Interpreter.EraseKept == 0 || Interpreter.ScreenErases != Interpreter.EraseKept) {
        for (int16_t row = 1; row <= CommandScreenRows; row++) FillCells(1, row, Canvas.Columns, ' ');
    }
    CountScreenReturn();
    CursorTo(1, 1);
}

// ESC [ K — EL, erase to the end of the line. The column counts as CursorTo keeps
// it (on a VGA a byte: 255 is followed by 0), so at least one cell is blanked.
void EraseToLineEnd() {
    uint16_t column = static_cast<uint16_t>(Interpreter.CursorColumn & Canvas.PositionMask);
    if (column >= 1 && column <= Canvas.Columns) {
        FillCells(static_cast<int16_t>(column), Interpreter.CursorRow,
                  static_cast<uint16_t>(Canvas.Columns - column + 1), ' ');
        return;
    }
    do {
        StoreCell(CellOffset(static_cast<int16_t>(column), Interpreter.CursorRow), ' ');
        column = static_cast<uint16_t>((column + 1) & Canvas.PositionMask);
    } while (column <= Canvas.Columns);
}

// ESC [ s — SCOSC, save the cursor position.
void SaveCursor() {
    Interpreter.SavedColumn = static_cast<uint16_t>(Interpreter.CursorColumn & Canvas.PositionMask);
    Interpreter.SavedRow = static_cast<uint16_t>(Interpreter.CursorRow & Canvas.PositionMask);
}

// ESC [ u — SCORC, restore the saved position.
void RestoreCursor() { CursorTo(Interpreter.SavedColumn, Interpreter.SavedRow); }
