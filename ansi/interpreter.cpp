// The byte-level state machine: text, ESC, and ESC [ sequences collected up to their
// final byte. The parser state lives here, never in locals, so a sequence split
// between two fed texts acts as if it came in one.

#include "canvas.h"
#include "commands.h"
#include "../platform/console.h"
#include "../platform/display.h"
#include "../platform/speaker.h"

int16_t CursorColumn;
int16_t CursorRow;
uint16_t MaxRow;
uint16_t VideoSegment;
uint8_t ParserState;
BoundedText<255> ParamText;
uint8_t SavedColumn;
uint8_t SavedRow;

const uint8_t Bell = 7;
const uint8_t Backspace = 8;
const uint8_t Tab = 9;
const uint8_t LineFeed = 10;
const uint8_t VerticalTab = 11;
const uint8_t FormFeed = 12;
const uint8_t CarriageReturn = 13;
const uint8_t Escape = 27;
const uint8_t Blank = 32;

void InitInterpreter() { VideoSegment = ColourTextSegment; }

void CursorTo(uint8_t column, uint8_t row) {
    CursorColumn = column;
    CursorRow = row;
}

void StoreCell(uint16_t offset, uint8_t character, uint8_t attribute) {
    StoreVideoByte(VideoSegment, offset, character);
    StoreVideoByte(VideoSegment, static_cast<uint16_t>(offset + 1), attribute);
}

void EndSequence() {
    ParserState = ParserText;
    ParamText.Length = 0;
}

static void WriteCell(uint8_t b) {
    StoreCell(CellOffset(CursorColumn, CursorRow), b, CurrentAttribute);
    CursorColumn++;
    if (CursorColumn == 81) {
        CursorColumn = 1;
        CursorRow++;
    }
}

static void BackSpace() {
    if (static_cast<uint16_t>(CursorColumn) > 1) {
        StoreCell(CellOffset(CursorColumn - 1, CursorRow), Blank, CurrentAttribute);
        CursorColumn--;
    } else if (static_cast<uint16_t>(CursorRow) > 1) {
        CursorTo(80, static_cast<uint8_t>(CursorRow - 1));
        StoreCell(CellOffset(CursorColumn, CursorRow), Blank, CurrentAttribute);
    }
}

// Stops at columns 8, 16, ..., 80; from column 80 on to column 1 of the next row.
static void TabForward() {
    int16_t stop = static_cast<int16_t>((CursorColumn / 8 + 1) * 8);
    if (stop <= 80) {
        CursorTo(static_cast<uint8_t>(stop), static_cast<uint8_t>(CursorRow));
    } else {
        CursorTo(1, static_cast<uint8_t>(CursorRow));
        CursorRow++;
    }
}

static void RenderByte(uint8_t b) {
    switch (b) {
        case Bell:
            StartTone(2000);
            PauseMs(75);
            StopTone();
            break;
        case Backspace:
            BackSpace();
            break;
        case LineFeed:
            SetBackground(0);
            CursorRow++;
            break;
        case VerticalTab:
            CursorTo(1, 1);
            break;
        case FormFeed:
            SetBackground(0);
            CursorTo(1, 1);
            break;
        case CarriageReturn:
            SetBackground(0);
            CursorColumn = 1;
            break;
        default:
            WriteCell(b);
            break;
    }
    // The row after the byte's effect counts: a wrap or an LF raises MaxRow at once.
    if (static_cast<uint16_t>(CursorRow) > MaxRow) MaxRow = static_cast<uint16_t>(CursorRow);
}

void FeedByte(uint8_t b) {
    switch (ParserState) {
        case ParserText:
            if (b == Escape) {
                ParserState = ParserEscape;
            } else if (b == Tab) {
                TabForward();
            } else {
                RenderByte(b);
            }
            break;
        case ParserEscape:
            if (b == '[') {
                ParserState = ParserSequence;
                ParamText.Length = 0;
            } else {
                ParserState = ParserText;  // the byte after a lone ESC is dropped
            }
            break;
        default:
            if ((b >= '0' && b <= '9') || b == ';') {
                AppendByte(ParamText, b);  // dropped once 255 are held
            } else if (b == '?') {
                // private-mode marker: ignored, the sequence goes on
            } else {
                Command command = FindCommand(b);
                if (command) command();
                EndSequence();
            }
            break;
    }
}

void FeedText(TextRef text) {
    for (uint8_t i = 0; i < text.Length; i++) FeedByte(text.Chars[i]);
}
