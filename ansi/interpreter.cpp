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

static void StartSequence() {
    ParserState = ParserSequence;
    ParamText.Length = 0;
}

// A byte inside ESC [ that is no digit, ";" or "?": its command, if it has one,
// runs on the parameters collected, and the sequence ends either way.
static void FinalByte(uint8_t b) {
    Command command = FindCommand(b);
    if (command) command();
    EndSequence();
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
                StartSequence();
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
                FinalByte(b);
            }
            break;
    }
}

// The two runs that make up most of a picture go round FeedByte, with the same
// effect as feeding them to it byte by byte.

// A run of bytes from 20h up in the text state: every one is a cell. The cell's
// offset, the cursor and MaxRow are carried from cell to cell in locals; offsets
// grow by 2 from each cell to the next, across a wrap to the next row as well.
static uint8_t WriteGlyphRun(const uint8_t* chars, uint8_t i, uint8_t length) {
    int16_t column = CursorColumn;
    int16_t row = CursorRow;
    uint16_t maxRow = MaxRow;
    uint16_t offset = CellOffset(column, row);
    uint8_t attribute = CurrentAttribute;
    uint16_t segment = VideoSegment;
    do {
        StoreVideoByte(segment, offset, chars[i]);
        StoreVideoByte(segment, static_cast<uint16_t>(offset + 1), attribute);
        offset = static_cast<uint16_t>(offset + 2);
        column++;
        if (column == 81) {
            column = 1;
            row++;
        }
        if (static_cast<uint16_t>(row) > maxRow) maxRow = static_cast<uint16_t>(row);
        i++;
    } while (i < length && chars[i] >= Blank);
    CursorColumn = column;
    CursorRow = row;
    MaxRow = maxRow;
    return i;
}

static bool IsParameterByte(uint8_t b) { return (b >= '0' && b <= '9') || b == ';'; }

// A run of digits, semicolons and "?" inside an ESC [ sequence.
static uint8_t CollectParameters(const uint8_t* chars, uint8_t i, uint8_t length) {
    uint8_t held = ParamText.Length;
    do {
        uint8_t b = chars[i];
        if (IsParameterByte(b)) {
            if (held < sizeof ParamText.Chars) ParamText.Chars[held++] = b;  // dropped once 255 are held
        } else if (b != '?') {
            break;
        }
        i++;
    } while (i < length);
    ParamText.Length = held;
    return i;
}

void FeedText(TextRef text) {
    const uint8_t* chars = text.Chars;
    uint8_t length = text.Length;
    uint8_t i = 0;
    while (i < length) {
        uint8_t b = chars[i];
        if (ParserState == ParserText) {
            if (b >= Blank) {
                i = WriteGlyphRun(chars, i, length);
                continue;
            }
            if (b == Escape && i + 1 < length && chars[i + 1] == '[') {
                StartSequence();
                i += 2;
                continue;
            }
        } else if (ParserState == ParserSequence) {
            if (IsParameterByte(b) || b == '?') {
                i = CollectParameters(chars, i, length);
            } else {
                FinalByte(b);
                i++;
            }
            continue;
        }
        FeedByte(b);
        i++;
    }
}
