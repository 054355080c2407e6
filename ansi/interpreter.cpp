// The byte-level state machine: text, ESC, and ESC [ sequences collected up to their
// final byte. The parser state lives here, never in locals, so a sequence split
// between two fed texts acts as if it came in one.

#include "ansi/commands.h"
#include "ansi/interpreter.h"
#include "platform/console.h"
#include "platform/control_bytes.h"
#include "platform/display.h"
#include "platform/speaker.h"

InterpreterState Interpreter;

const int16_t TabStopColumns = 8;

// The interpreter's state starts zeroed with the rest of the system's: a parser
// in the text state, no parameters, the cursor's place set by each picture.
void InitInterpreter() {}

void CursorTo(uint16_t column, uint16_t row) {
    Interpreter.CursorColumn = KeptPosition(column);
    Interpreter.CursorRow = KeptPosition(row);
}

void StoreCell(uint32_t offset, uint8_t character) {
    StoreCanvasCell(offset, character, CurrentAttribute);
    if (Interpreter.ColoursInUse)
        FillCanvasColours(offset, 1, Interpreter.ForegroundColour, Interpreter.BackgroundColour);
}

// True when count cells from offset on run up to the end of the offsets without
// passing it, so that they are one run of memory.
static bool Contiguous(uint32_t offset, uint32_t count) { return offset <= Canvas.OffsetMask - (2 * count - 1); }

static void FillRun(uint32_t offset, uint16_t count, uint8_t character) {
    FillCanvasCells(offset, count, character, CurrentAttribute);
    if (Interpreter.ColoursInUse)
        FillCanvasColours(offset, count, Interpreter.ForegroundColour, Interpreter.BackgroundColour);
}

void FillCells(int16_t column, int16_t row, uint16_t count, uint8_t character) {
    if (count == 0) return;
    uint32_t offset = CellOffset(column, row);
    if (Contiguous(offset, count)) {
        FillRun(offset, count, character);
        return;
    }
    // The cells pass the end of the offsets and go on from offset 0.
    uint16_t before = static_cast<uint16_t>((Canvas.OffsetMask - offset + 1) / 2);
    FillRun(offset, before, character);
    FillRun(0, static_cast<uint16_t>(count - before), character);
}

void EndSequence() {
    Interpreter.ParserState = ParserText;
    Interpreter.ParamText.Length = 0;
    Interpreter.PrivateSequence = false;
}

static void WriteCell(uint8_t b) {
    StoreCell(CellOffset(Interpreter.CursorColumn, Interpreter.CursorRow), b);
    Interpreter.CursorColumn++;
    if (Interpreter.CursorColumn == Canvas.Columns + 1) {
        Interpreter.CursorColumn = 1;
        Interpreter.CursorRow++;
    }
}

static void BackSpace() {
    if (static_cast<uint16_t>(Interpreter.CursorColumn) > 1) {
        StoreCell(CellOffset(Interpreter.CursorColumn - 1, Interpreter.CursorRow), Blank);
        Interpreter.CursorColumn--;
    } else if (static_cast<uint16_t>(Interpreter.CursorRow) > 1) {
        CursorTo(Canvas.Columns, static_cast<uint16_t>(Interpreter.CursorRow - 1));
        StoreCell(CellOffset(Interpreter.CursorColumn, Interpreter.CursorRow), Blank);
    }
}

// Stops at every eighth column and at the last one; from the last column on to
// column 1 of the next row.
static void TabForward() {
    int16_t columns = static_cast<int16_t>(Canvas.Columns);
    int16_t stop = static_cast<int16_t>((Interpreter.CursorColumn / TabStopColumns + 1) * TabStopColumns);
    if (stop > columns && Interpreter.CursorColumn < columns) stop = columns;
    if (stop <= columns) {
        CursorTo(static_cast<uint16_t>(stop), static_cast<uint16_t>(Interpreter.CursorRow));
    } else {
        CursorTo(1, static_cast<uint16_t>(Interpreter.CursorRow));
        Interpreter.CursorRow++;
    }
}

// On a canvas of the whole picture BEL and VT are the glyphs the picture shows
// there (a dot and the male sign); on a VGA, the bell and the cursor to the top.
static void RenderByte(uint8_t b) {
    switch (b) {
        case Bell:
            if (Canvas.WholePicture) {
                WriteCell(b);
            } else {
                RingBell();
            }
            break;
        case Backspace:
            BackSpace();
            break;
        case LineFeed:
            SetBackground(0);
            Interpreter.CursorRow++;
            break;
        case VerticalTab:
            if (Canvas.WholePicture) {
                WriteCell(b);
            } else {
                CursorTo(1, 1);
            }
            break;
        case FormFeed:
            SetBackground(0);
            CursorTo(1, 1);
            break;
        case CarriageReturn:
            SetBackground(0);
            Interpreter.CursorColumn = 1;
            break;
        default:
            WriteCell(b);
            break;
    }
    // The row after the byte's effect counts: a wrap or an LF raises MaxRow at once.
    if (static_cast<uint16_t>(Interpreter.CursorRow) > Interpreter.MaxRow)
        Interpreter.MaxRow = static_cast<uint16_t>(Interpreter.CursorRow);
}

static void StartSequence() {
    Interpreter.ParserState = ParserSequence;
    Interpreter.ParamText.Length = 0;
    Interpreter.PrivateSequence = false;
}

// A "?" inside ESC [: the mark of a private mode when it comes first; otherwise,
// and in every other sequence, it is ignored and the sequence goes on.
static void QuestionMark() {
    if (Interpreter.ParamText.Length == 0) Interpreter.PrivateSequence = true;
}

// An ESC that starts a new sequence on a canvas of the whole picture: the
// sequence collected so far, if any, ends without effect.
static bool EscapeRestarts(uint8_t b) { return b == Escape && Canvas.WholePicture; }

// A byte inside ESC [ that is no digit, ";" or "?": its command, if it has one,
// runs on the parameters collected, and the sequence ends either way. A private
// mode's "h" and "l" set and reset it; every other private sequence ends as if
// it had no "?".
static void FinalByte(uint8_t b) {
    if (EscapeRestarts(b)) {
        EndSequence();
        Interpreter.ParserState = ParserEscape;
        return;
    }
    // ESC [ | and ESC [ N (and ESC [ M where asked) without parameters: a tune.
    if (!Interpreter.PrivateSequence && Interpreter.ParamText.Length == 0 && IntroducesMusic(b)) {
        EndSequence();
        StartMusic(b);
        return;
    }
    if (Interpreter.PrivateSequence && (b == 'h' || b == 'l')) {
        RunCommand(b == 'h' ? SetPrivateMode : ResetPrivateMode, Interpreter.ParamText.Chars,
                   Interpreter.ParamText.Length);
    } else {
        Command command = FindCommand(b);
        if (command) RunCommand(command, Interpreter.ParamText.Chars, Interpreter.ParamText.Length);
    }
    EndSequence();
}

static void TextByte(uint8_t b) {
    if (b == Escape) {
        Interpreter.ParserState = ParserEscape;
    } else if (b == Tab) {
        TabForward();
    } else {
        RenderByte(b);
    }
}

void FeedByte(uint8_t b) {
    switch (Interpreter.ParserState) {
        case ParserText:
            TextByte(b);
            break;
        case ParserMusic:
            // A byte that is none of the tune's ends it and is text again.
            if (!TakeMusicByte(b)) TextByte(b);
            break;
        case ParserEscape:
            if (b == '[') {
                StartSequence();
            } else if (!EscapeRestarts(b)) {
                Interpreter.ParserState = ParserText;  // the byte after a lone ESC is dropped
            }
            break;
        default:
            if ((b >= '0' && b <= '9') || b == ';') {
                AppendByte(Interpreter.ParamText, b);  // dropped once 255 are held
            } else if (b == '?') {
                QuestionMark();
            } else {
                FinalByte(b);
            }
            break;
    }
}

// The two runs that make up most of a picture go round FeedByte, with the same
// effect as feeding them to it byte by byte.

static bool IsParameterByte(uint8_t b) { return (b >= '0' && b <= '9') || b == ';'; }

// The end of the run of bytes from 20h up that begins at chars[i]: a machine word at
// a time, a byte below 20h found by the borrow it leaves when 20h is taken from it.
// The lowest such borrow is the first such byte (the machines are little-endian).
static inline uint8_t GlyphRunEnd(const uint8_t* chars, uint8_t i, uint8_t length) {
    typedef unsigned long Word;
    const Word Blanks = ~0UL / 255 * Blank, HighBits = ~0UL / 255 * 0x80;
    while (i + sizeof(Word) <= length) {
        Word bytes;
        __builtin_memcpy(&bytes, chars + i, sizeof bytes);
        Word below = (bytes - Blanks) & ~bytes & HighBits;
        if (below != 0) return static_cast<uint8_t>(i + (__builtin_ctzl(below) >> 3));
        i = static_cast<uint8_t>(i + sizeof(Word));
    }
    while (i < length && chars[i] >= Blank) i++;
    return i;
}

// The cells chars[i .. end) from the cursor on, where they do not all lie in the
// cursor's row within what the canvas shows: a row's part at a time, straight into
// the canvas where that part lies within what it shows, else cell by cell as
// WriteCell writes them.
static void WriteGlyphsAcrossRows(const uint8_t* chars, uint8_t i, uint8_t end) {
    int16_t column = Interpreter.CursorColumn;
    int16_t row = Interpreter.CursorRow;
    uint16_t maxRow = Interpreter.MaxRow;
    const int16_t columns = static_cast<int16_t>(Canvas.Columns);
    const uint8_t attribute = CurrentAttribute;
    while (i < end) {
        uint16_t count = 1;
        uint32_t offset = CellOffset(column, row);
        if (column >= 1 && column <= columns) {
            count = static_cast<uint16_t>(columns - column + 1);
            if (count > end - i) count = static_cast<uint16_t>(end - i);
            if (offset < Canvas.ShownBytes && 2UL * count <= Canvas.ShownBytes - offset) {
                StoreCanvasRun(offset, chars + i, count, attribute);
                if (Interpreter.ColoursInUse)
                    FillCanvasColours(offset, count, Interpreter.ForegroundColour, Interpreter.BackgroundColour);
            } else {
                for (uint16_t k = 0; k < count; k++) StoreCell((offset + 2UL * k) & Canvas.OffsetMask, chars[i + k]);
            }
        } else {
            StoreCell(offset, chars[i]);
        }
        i = static_cast<uint8_t>(i + count);
        column = static_cast<int16_t>(column + count);
        // Every cell but the last leaves the cursor in this row.
        if (count > 1 && static_cast<uint16_t>(row) > maxRow) maxRow = static_cast<uint16_t>(row);
        if (column == columns + 1) {
            column = 1;
            row++;
        }
        if (static_cast<uint16_t>(row) > maxRow) maxRow = static_cast<uint16_t>(row);
    }
    Interpreter.CursorColumn = column;
    Interpreter.CursorRow = row;
    Interpreter.MaxRow = maxRow;
}

// A run of digits, semicolons and "?" inside an ESC [ sequence.
static uint8_t CollectParameters(const uint8_t* chars, uint8_t i, uint8_t length) {
    uint8_t held = Interpreter.ParamText.Length;
    do {
        uint8_t b = chars[i];
        if (IsParameterByte(b)) {
            if (held < sizeof Interpreter.ParamText.Chars)
                Interpreter.ParamText.Chars[held++] = b;  // dropped once 255 are held
        } else if (b == '?') {
            if (held == 0) Interpreter.PrivateSequence = true;
        } else {
            break;
        }
        i++;
    } while (i < length);
    Interpreter.ParamText.Length = held;
    return i;
}

// One code of the short form at chars[at]: one or two digits and the byte after
// them, which the code is read up to. False when there is no digit there or the
// text ends first.
static inline bool ReadShortCode(const uint8_t* chars, unsigned& at, unsigned length, uint8_t& code, uint8_t& after) {
    if (length - at < 2) return false;
    code = static_cast<uint8_t>(chars[at] - '0');
    if (code > 9) return false;
    after = chars[at + 1];
    uint8_t second = static_cast<uint8_t>(after - '0');
    at += 2;
    if (second <= 9) {
        if (at == length) return false;
        code = static_cast<uint8_t>(code * 10 + second);
        after = chars[at++];
    }
    return true;
}

// The cursor, MaxRow and the attribute, held in locals while the text state runs,
// and put back before anything else reads them. Beside them, where the cursor
// stands: Room, how many cells from the cursor on lie in its row and within what
// the canvas shows, and their first cell's Offset, so that a run of cells that
// fits is stored without working out where. Every move of the cursor sets Room to
// 0, and the next run that does not fit sets both again (PlacePen): a cursor
// outside its row's columns or what the canvas shows has no Room.
struct TextPen {
    int16_t Column;
    int16_t Row;
    uint16_t MaxRow;
    uint8_t Attribute;
    uint16_t Room;
    uint32_t Offset;
};

// Room and Offset of a cursor at (column, row), given back by value so that the
// pen stays in registers around the call.
struct PenPlace {
    uint32_t Offset;
    uint16_t Room;
};

static PenPlace PlaceAt(int16_t column, int16_t row) {
    PenPlace place = {0, 0};
    const int16_t columns = static_cast<int16_t>(Canvas.Columns);
    if (column < 1 || column > columns) return place;
    uint32_t offset = CellOffset(column, row);
    uint32_t shown = Canvas.ShownBytes;
    if (offset >= shown) return place;
    uint16_t room = static_cast<uint16_t>(columns + 1 - column);
    if ((shown - offset) / 2 < room) room = static_cast<uint16_t>((shown - offset) / 2);
    place.Offset = offset;
    place.Room = room;
    return place;
}

static inline void PlacePen(TextPen& pen) {
    PenPlace place = PlaceAt(pen.Column, pen.Row);
    pen.Room = place.Room;
    pen.Offset = place.Offset;
}

static inline TextPen TakeTextPen() {
    TextPen pen = {Interpreter.CursorColumn, Interpreter.CursorRow, Interpreter.MaxRow, CurrentAttribute, 0, 0};
    return pen;
}

static inline void PutTextPen(const TextPen& pen) {
    Interpreter.CursorColumn = pen.Column;
    Interpreter.CursorRow = pen.Row;
    Interpreter.MaxRow = pen.MaxRow;
    CurrentAttribute = pen.Attribute;
}

// The run of cells chars[i .. end) where it lies in the pen's Room, as most runs
// do: in one store, the cursor moving on by as many columns, to column 1 of the
// next row after the last column. False, nothing written, for any other run.
__attribute__((always_inline)) static inline bool WriteRowRun(TextPen& pen, const uint8_t* chars, unsigned i,
                                                              unsigned end) {
    uint16_t count = static_cast<uint16_t>(end - i);
    if (__builtin_expect(count > pen.Room, 0)) {
        PlacePen(pen);
        if (count > pen.Room) return false;
    }
    // Block art is full of single cells between colour changes.
    StoreCanvasRun(pen.Offset, chars + i, count, pen.Attribute);
    if (Interpreter.ColoursInUse)
        FillCanvasColours(pen.Offset, count, Interpreter.ForegroundColour, Interpreter.BackgroundColour);
    pen.Column = static_cast<int16_t>(pen.Column + count);
    pen.Room = static_cast<uint16_t>(pen.Room - count);
    pen.Offset += 2UL * count;
    if (pen.Room == 0 && pen.Column == static_cast<int16_t>(Canvas.Columns) + 1) {
        pen.Column = 1;
        pen.Row++;
    }
    if (static_cast<uint16_t>(pen.Row) > pen.MaxRow) pen.MaxRow = static_cast<uint16_t>(pen.Row);
    return true;
}

// The forms most sequences of a picture take, run in one pass on the pen where
// their parameters begin at chars[at]: SGR of codes of one or two digits, each
// followed by ";" or the "m", and CUF of one such number. Their codes read as
// ReadParam reads them. Gives the index after the sequence, or 0 when the sequence
// has another form or goes on past the text, nothing changed.
__attribute__((always_inline)) static inline unsigned RunShortSequence(TextPen& pen, const uint8_t* chars, unsigned at,
                                                                       unsigned length) {
    uint8_t code, after;
    if (!ReadShortCode(chars, at, length, code, after)) return 0;
    if (after == 'C') {
        pen.Column = KeptPosition(static_cast<uint16_t>(ColumnForward(pen.Column, code)));
        pen.Row = KeptPosition(static_cast<uint16_t>(pen.Row));
        pen.Room = 0;
        return at;
    }
    // The attribute is changed in a local, and which 24-bit colours end is
    // gathered, until the "m" shows the form is whole; code 7, which swaps the
    // colours, is left to SelectRendition.
    uint8_t attribute = pen.Attribute;
    uint8_t effects = 0;
    for (;;) {
        if (code < RenditionCodeCount) {
            const RenditionCode& r = RenditionCodes[code];
            attribute = static_cast<uint8_t>((attribute & r.Mask) | r.Bits);
            effects = static_cast<uint8_t>(effects | r.Effects);
        }
        if (after == 'm') break;
        if (after != ';' || !ReadShortCode(chars, at, length, code, after)) return 0;
    }
    if (effects & SwapsColours) return 0;
    pen.Attribute = attribute;
    // The 24-bit colours are 0 until a colour sets them, which sets ColoursInUse.
    if (Interpreter.ColoursInUse) {
        // Foreground and background codes alternate as the art has them: masks, not branches.
        Interpreter.ForegroundColour &= (effects & EndsForeground) ? 0 : ~0UL;
        Interpreter.BackgroundColour &= (effects & EndsBackground) ? 0 : ~0UL;
    }
    return at;
}

// The command of a whole sequence's final byte on its count parameter bytes where
// they lie, exactly as if they had been collected into ParamText. False, nothing
// run, where the state machine takes the sequence byte by byte instead: a "?", an
// ESC that starts another sequence, or the start of a tune.
__attribute__((noinline)) static bool RunFinalByte(uint8_t final, const uint8_t* parameters, uint8_t count) {
    if (final == '?' || EscapeRestarts(final) || (count == 0 && IntroducesMusic(final))) return false;
    if (final == 'm') {
        ApplyRenditions(parameters, count);
    } else {
        Command command = FindCommand(final);
        if (command) RunCommand(command, parameters, count);
    }
    return true;
}

// The bytes FeedTextState takes: every byte the text state takes, or a row's bytes
// alone (see FeedRowText).
enum TextBytes : uint8_t { AllText, RowText };

// ESC [ at chars[i] with its whole sequence of digits and semicolons in the text,
// read once where it lies: the command of its final byte runs on the parameters
// there, exactly as if they had been collected into ParamText. CUU (A) by a count
// of 1 or more from a row of 1 or more, which moves the cursor up and never down,
// and the 24-bit colours of t, which leave the pen as it is and are dropped at the
// cost of their bytes on a canvas without them, run on the pen itself; SGR on its
// attribute; every other command on the state the pen is put back into. Taking a
// row's bytes alone, only sequences ending in m, C, D or t and that CUU run.
// Gives the index after the sequence; 0 for one that goes on past the text, holds
// a "?", meets an ESC that starts another or begins a tune, which the state
// machine takes byte by byte, and for any other a row's bytes do not hold.
template <TextBytes Takes>
__attribute__((always_inline)) static inline unsigned RunPenSequence(TextPen& pen, const uint8_t* chars, unsigned i,
                                                                     unsigned length) {
    unsigned first = i + 2;
    unsigned end = first;
    while (end < length && IsParameterByte(chars[end])) end++;
    if (end == length) return 0;
    uint8_t final = chars[end];
    uint8_t count = static_cast<uint8_t>(end - first);
    if (final == 't') {
        if (Canvas.Colours) RunCommand(SelectTrueColour, chars + first, count);
        return end + 1;
    }
    if (final == 'A' && pen.Row >= 1) {
        uint8_t taken;
        int16_t up = ReadParam(chars + first, count, taken);
        if (up == 0) up = 1;
        int16_t row = static_cast<int16_t>(pen.Row - up);
        // Up to row 1 from the screen's last row or below: CursorUp counts it.
        if (up > 0 && (row > 1 || pen.Row < CommandScreenRows)) {
            if (row < 1) row = 1;
            pen.Column = KeptPosition(static_cast<uint16_t>(pen.Column));
            pen.Row = KeptPosition(static_cast<uint16_t>(row));
            pen.Room = 0;
            return end + 1;
        }
    }
    if (Takes == RowText && final != 'm' && final != 'C' && final != 'D') return 0;
    PutTextPen(pen);
    bool ran = RunFinalByte(final, chars + first, count);
    pen = TakeTextPen();
    return ran ? end + 1 : 0;
}

// The control bytes the text state draws as their glyphs, one bit each: all below
// the space but BEL, BS, HT, LF, VT, FF, CR, 1Ah (where a DOS text file's text
// ends) and ESC. Art uses them as cells (0 as a blank, 3 as a heart).
const uint32_t GlyphControls = 0xF3FFC07FUL;

static inline bool IsGlyphControl(uint8_t b) { return b < Blank && ((GlyphControls >> b) & 1) != 0; }

// The text state's bytes from chars[i] on, up to the end of the text or the first
// byte that leaves the text state (an ESC whose sequence the text does not hold
// whole): runs of cells, whole sequences and control bytes in turn, as FeedByte
// takes them. Taking a row's bytes alone (cells, the control bytes drawn as
// glyphs, and the sequences RunPenSequence takes of a row), it stops before any
// other byte instead, in the text state. Gives the index after the last byte taken.
template <TextBytes Takes>
static uint8_t FeedTextState(const uint8_t* chars, unsigned i, unsigned length) {
    TextPen pen = TakeTextPen();
    while (i < length) {
        uint8_t b = chars[i];
        unsigned end;
        if (b >= Blank) {
            end = GlyphRunEnd(chars, static_cast<uint8_t>(i + 1), static_cast<uint8_t>(length));
        } else if (b != Escape && IsGlyphControl(b)) {
            end = i + 1;
        } else {
            end = i;
        }
        if (end != i) {
            if (!WriteRowRun(pen, chars, i, end)) {
                PutTextPen(pen);
                WriteGlyphsAcrossRows(chars, static_cast<uint8_t>(i), static_cast<uint8_t>(end));
                pen = TakeTextPen();
            }
            i = end;
            continue;
        }
        if (b == Escape) {
            if (i + 1 == length || chars[i + 1] != '[') {
                if (Takes == RowText) break;
                Interpreter.ParserState = ParserEscape;
                i++;
                break;
            }
            unsigned after = RunShortSequence(pen, chars, i + 2, length);
            if (after == 0) after = RunPenSequence<Takes>(pen, chars, i, length);
            if (after != 0) {
                i = after;
                continue;
            }
            if (Takes == RowText) break;
            StartSequence();
            i += 2;
            break;
        }
        if (Takes == RowText) break;
        PutTextPen(pen);
        if (b == Tab) {
            TabForward();
        } else {
            RenderByte(b);
        }
        pen = TakeTextPen();
        i++;
    }
    PutTextPen(pen);
    return static_cast<uint8_t>(i);
}

uint8_t FeedRowText(TextRef text) {
    if (Interpreter.ParserState != ParserText) return 0;
    return FeedTextState<RowText>(text.Chars, 0, text.Length);
}

void FeedText(TextRef text) {
    const uint8_t* chars = text.Chars;
    uint8_t length = text.Length;
    uint8_t i = 0;
    while (i < length) {
        uint8_t b = chars[i];
        if (Interpreter.ParserState == ParserText) {
            i = FeedTextState<AllText>(chars, i, length);
        } else if (Interpreter.ParserState == ParserSequence) {
            if (IsParameterByte(b) || b == '?') {
                i = CollectParameters(chars, i, length);
            } else {
                FinalByte(b);
                i++;
            }
        } else {
            FeedByte(b);
            i++;
        }
    }
}
