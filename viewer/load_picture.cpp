// Loading: the file's text is read in pieces that end after a space or an "m",
// before a line end, or once they hold 255 bytes, and each piece is fed to the
// interpreter (most of them many at once, in stretches; see below). The viewer
// consumes a line end itself and moves the cursor to column 1 of the next row,
// keeping the colours. Reading stops at the end of the text, at the first piece
// boundary where the picture is as tall as the canvas allows, or where the
// canvas's byte limit is passed.
//
// A file whose first line end is an LF without a CR is read as if every LF that
// does not follow a CR were CR LF, so that it looks as the same picture with CR LF
// line ends does.

#include "viewer/viewer.h"

#include "ansi/interpreter.h"
#include "ansi/music.h"
#include "platform/canvas.h"
#include "platform/console.h"
#include "platform/control_bytes.h"
#include "platform/picture_look.h"
#include "platform/speaker.h"
#include "viewer/picture_formats.h"
#include "viewer/text_reader.h"

const uint8_t PieceBytes = 255;

// How each byte bears on the piece it is read into.
enum ByteRole : uint8_t {
    Kept,       // fed; the piece goes on
    EndsPiece,  // fed, and the piece ends after it: a space, an "m"
    Dropped,    // never fed, never counted: 0Ch
    Boundary,   // the piece ends before it: 1Ah, and a line end (see EndsLine)
};

static ByteRole RoleOf(uint8_t b) {
    if (b == ' ' || b == 'm') return EndsPiece;
    if (b == FormFeed) return Dropped;
    if (b == EndOfText || EndsLine(b)) return Boundary;
    return Kept;
}

// The viewer's line end: the cursor to column 1 of the next row, set directly, not
// through the interpreter, so that MaxRow and the colours stay as they are.
static void NextRow() {
    uint32_t before = TextConsumed();
    SkipLineEnd();
    LineEndArrived(static_cast<uint8_t>(TextConsumed() - before));
    if (Interpreter.ParserState == ParserMusic) EndMusic();  // a line end is none of a tune's bytes
    Interpreter.CursorRow++;
    Interpreter.CursorColumn = 1;
}

static void Keep(const uint8_t* bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; i++) {
        if (bytes[i] != FormFeed) Loader.PieceText.Chars[Loader.PieceText.Length++] = bytes[i];
    }
}

// Bytes above the space but "m" are fed and go on the piece: most of a picture.
static inline bool PlainKept(uint8_t b) { return b > ' ' && b != 'm'; }

// How many of the count bytes from bytes on are PlainKept, a machine word at a time:
// a byte up to the space leaves a borrow when 21h is taken from it, an "m" becomes
// zero when "m" is taken out of it; the lowest mark is the first such byte (the
// machines are little-endian).
static uint16_t PlainKeptRun(const uint8_t* bytes, uint16_t count) {
    typedef unsigned long Word;
    const Word Ones = ~0UL / 255, HighBits = Ones * 0x80;
    uint16_t run = 0;
    while (run + sizeof(Word) <= count) {
        Word word;
        __builtin_memcpy(&word, bytes + run, sizeof word);
        Word ems = word ^ (Ones * 'm');
        Word marks = (((word - Ones * 0x21) & ~word) | ((ems - Ones) & ~ems)) & HighBits;
        if (marks != 0) return static_cast<uint16_t>(run + (__builtin_ctzl(marks) >> 3));
        run = static_cast<uint16_t>(run + sizeof(Word));
    }
    while (run < count && PlainKept(bytes[run])) run++;
    return run;
}

// The rest of a piece whose bytes from bytes[0] on are to be fed, read on from
// bytes[taken .. ahead): kept bytes of it so far, the last of them last, gathered
// in PieceText or not. A piece that lies within one block and holds no 0Ch is fed
// from the block itself; any other is gathered in PieceText.
static void FeedRestOfPiece(const uint8_t* bytes, uint16_t ahead, uint16_t taken, uint16_t kept, uint8_t last,
                            bool gathered) {
    for (;;) {
        if (taken == ahead) {
            // The block is used up: the piece goes on in the next one.
            if (!gathered) Keep(bytes, taken);
            gathered = true;
            ConsumeText(taken);
            taken = 0;
            ahead = TextAhead(bytes);
            if (ahead == 0) break;
        }
        uint8_t b = bytes[taken];
        if (PlainKept(b)) {
            uint16_t room = static_cast<uint16_t>(PieceBytes - kept);
            uint16_t run = PlainKeptRun(bytes + taken, ahead - taken < room ? ahead - taken : room);
            if (gathered) {
                for (uint16_t k = 0; k < run; k++) Loader.PieceText.Chars[Loader.PieceText.Length++] = bytes[taken + k];
            }
            taken = static_cast<uint16_t>(taken + run);
            kept = static_cast<uint16_t>(kept + run);
            last = bytes[taken - 1];
            if (kept == PieceBytes) break;
            continue;
        }
        ByteRole role = RoleOf(b);
        // The LF of a CR LF taken into the piece belongs to its CR.
        if (role == Boundary && b == LineFeed && last == CarriageReturn) role = Kept;
        if (role == Boundary) break;
        taken++;
        last = b;
        if (role == Dropped) {
            if (!gathered) Keep(bytes, static_cast<uint16_t>(taken - 1));
            gathered = true;
            continue;
        }
        if (gathered) Loader.PieceText.Chars[Loader.PieceText.Length++] = b;
        kept++;
        if (role == EndsPiece || kept == PieceBytes) break;
    }
    ConsumeText(taken);
    if (gathered) {
        FeedArriving(Loader.PieceText);
    } else {
        FeedArriving(TextRef(bytes, static_cast<uint8_t>(taken)));
    }
}

// One piece from bytes[0 .. ahead) on, fed. Its first byte is always taken, even a
// CR.
static void FeedPiece(const uint8_t* bytes, uint16_t ahead) {
    uint16_t kept = 1;  // in the piece, 0Ch not counted
    bool gathered = false;
    Loader.PieceText.Length = 0;
    uint8_t last = bytes[0];
    ByteRole role = RoleOf(last);
    if (last == LineFeed && Reader.LineEnds == LineEndRule::AtLf) {
        // An LF read as CR LF: the CR is the piece's first byte, the LF follows it.
        Loader.PieceText.Chars[0] = CarriageReturn;
        Loader.PieceText.Chars[1] = LineFeed;
        Loader.PieceText.Length = 2;
        kept = 2;
        gathered = true;
    } else if (role == Dropped) {
        kept = 0;
        gathered = true;
    }
    if (role == EndsPiece) {
        ConsumeText(1);
        FeedArriving(TextRef(bytes, 1));
        return;
    }
    FeedRestOfPiece(bytes, ahead, 1, kept, last, gathered);
}

static bool PastByteLimit() { return Canvas.ByteLimit != 0 && TextConsumed() >= Canvas.ByteLimit; }

// ---- stretches: many pieces fed at once ----
//
// Between two pieces the loader looks at the row limit, the byte limit and whether a
// line end comes next; nothing else. Where none of these can stop it or change its
// course, a run of whole pieces fed in one go draws exactly what the pieces fed one
// by one draw, since the interpreter carries its state from one fed text to the
// next. Such a stretch begins in the text state and holds only cells (bytes from
// 20h up, and the control bytes the interpreter draws as glyphs) and complete ESC [ sequences that set colours or move the cursor along
// its row or up (m, C, D, A, and t for 24-bit colours): the interpreter feeds them
// and stops before anything else (FeedRowText). A 0Ch among them is dropped there
// as a piece drops it; a stretch may begin with the CR LF of an empty line, which
// the interpreter is given as the piece beginning there gives it. Where that is inside a piece, the
// piece is read on from there to its end as it would have been read from its
// start, and fed; the pieces' ends and what is fed stay the same. Within a stretch only a cell written past the row's
// last column moves the cursor down, one row, and the next such wrap takes at least
// StretchBytesPerWrap more bytes (a cell, and the canvas's other cells or a move);
// so the stretch is kept short enough for every row it can reach to lie below the
// row limit. It also ends before the byte limit. Most of a picture goes this way:
// rows of cells and colours.

// The fewest bytes between two wraps: a cell and ESC [ C.
const uint8_t StretchBytesPerWrap = 4;

// How many bytes from the read position on, of the ahead in the block, a stretch may
// take; none where the pieces have to be read one by one.
static uint16_t StretchWindow(uint16_t ahead) {
    // A picture that plays arrives byte by byte, piece by piece.
    if (Interpreter.ParserState != ParserText || Playback.Playing) return 0;
    // The cursor's row as MaxRow takes it: a row past 32767, negative in CursorRow,
    // is past the row limit.
    uint16_t cursorRow = static_cast<uint16_t>(Interpreter.CursorRow);
    int32_t top = cursorRow > Interpreter.MaxRow ? cursorRow : Interpreter.MaxRow;
    int32_t rowsLeft = static_cast<int32_t>(Canvas.RowLimit) - top - 1;
    if (rowsLeft <= 0) return 0;
    uint32_t window = ahead;
    uint32_t bytesPerWrap = Canvas.Columns < StretchBytesPerWrap ? Canvas.Columns : StretchBytesPerWrap;
    uint32_t reach = static_cast<uint32_t>(rowsLeft) * bytesPerWrap;
    if (window > reach) window = reach;
    if (Canvas.ByteLimit != 0) {
        // None past the limit: a line end the viewer took may have passed it.
        uint32_t left = Canvas.ByteLimit > TextConsumed() ? Canvas.ByteLimit - TextConsumed() : 0;
        if (window > left) window = left;
    }
    return static_cast<uint16_t>(window);
}

// Where the piece that holds bytes[end - 1] begins: after the last space or "m"
// before end, or at 0. A machine word at a time from the end back, since a stretch
// of block art may hold no space for all its 255 bytes: a byte equal to the space
// or the "m" is the byte that xor with it leaves zero, and a byte is zero when
// adding 7Fh to its low seven bits leaves its high bit clear, a test exact in
// every byte (no borrow or carry crosses into the next), so the highest mark is
// the last such byte.
static uint16_t PieceStartBefore(const uint8_t* bytes, uint16_t end) {
    typedef unsigned long Word;
    const Word Ones = ~0UL / 255, Low = Ones * 0x7F, HighBits = Ones * 0x80;
    while (end >= sizeof(Word)) {
        Word word;
        __builtin_memcpy(&word, bytes + end - sizeof(Word), sizeof word);
        Word spaces = word ^ (Ones * ' '), ems = word ^ (Ones * 'm');
        Word notSpace = ((spaces & Low) + Low) | spaces;
        Word notEm = ((ems & Low) + Low) | ems;
        Word marks = ~(notSpace & notEm) & HighBits;
        if (marks != 0) {
            int highest = static_cast<int>(sizeof(Word) * 8 - 1) - __builtin_clzl(marks);
            return static_cast<uint16_t>(end - sizeof(Word) + (highest >> 3) + 1);
        }
        end = static_cast<uint16_t>(end - sizeof(Word));
    }
    while (end > 0 && bytes[end - 1] != ' ' && bytes[end - 1] != 'm') end--;
    return end;
}

// The kept bytes of a stretch's last piece: those after its last space or "m"
// (PieceStartBefore) but the 0Ch among them, and those of the line end it began
// with where it holds no space or "m", every 255 of them a piece of their own.
static uint16_t KeptInLastPiece(const uint8_t* bytes, uint16_t fed, bool dropped, uint8_t leadKept) {
    uint16_t pieceStart = PieceStartBefore(bytes, fed);
    uint16_t kept = static_cast<uint16_t>(fed - pieceStart);
    if (dropped) {
        for (uint16_t i = pieceStart; i < fed; i++) kept = static_cast<uint16_t>(kept - (bytes[i] == FormFeed));
    }
    if (pieceStart == 0) kept = static_cast<uint16_t>(kept + leadKept);
    return static_cast<uint16_t>(kept % PieceBytes);
}

// A picture taller than a screen shows its first screen as soon as it is drawn,
// where the machine shows the canvas through a copy of its rows (the PC's ring),
// rather than only when the whole picture is loaded; elsewhere the display start
// is all it asks. A picture reloaded at a place of its own, or playing, is shown
// where the viewer puts it.
static void ShowFirstScreenWhenDrawn() {
    if (Loader.FirstScreenShown || Interpreter.MaxRow < Canvas.ViewRows) return;
    Loader.FirstScreenShown = true;
    if (Playback.Playing || Viewer.ScrollPosition != 0 || Viewer.SidewaysPosition != 0) return;
    CanvasViewStart(0, 0);
}

// How a stretch ended: none began; its last piece ended, a line end may follow;
// the viewer took the line end after its last piece.
enum StretchEnd : uint8_t { NoStretch, PieceEnded, LineEndTaken };

// Feeds a stretch from bytes[0 .. ahead) on, if one begins there: the interpreter
// takes what it can of the window as a row's bytes, 255 at a time, and where it
// stops inside a piece, the rest of that piece is read and fed as the piece's own
// (nothing is left of it where a line end or the end of the text follows). A 0Ch
// where it stops is dropped and the stretch goes on. Every other byte of a stretch
// is kept, so its pieces end after each space and "m" and every 255 kept bytes
// after the last of them. A piece that begins at a line end (the one after a line
// end the viewer took: an empty line) gives the interpreter its CR and LF, as
// the piece would, and goes on as a stretch.
static StretchEnd FeedStretch(const uint8_t* bytes, uint16_t ahead) {
    uint16_t window = StretchWindow(ahead);
    if (window == 0) return NoStretch;
    StretchEnd before = NoStretch;  // LineEndTaken once the viewer has taken a line end in it
    for (;;) {
        // A piece that begins at a line end (after the one the viewer took: an
        // empty line) feeds its CR, or CR LF, as the piece would. An LF read as CR
        // LF, and a CR whose LF may begin the next block, go piece by piece.
        uint8_t leadKept = 0;
        if (EndsLine(bytes[0])) {
            if (bytes[0] != CarriageReturn || ahead == 1) return before;
            leadKept = bytes[1] == LineFeed ? 2 : 1;
            FeedText(TextRef(bytes, leadKept));
            ConsumeText(leadKept);
            bytes += leadKept;
            ahead = static_cast<uint16_t>(ahead - leadKept);
            window = StretchWindow(ahead);  // from the row the LF went down to
        }
        uint16_t fed = 0, dropped = 0;
        while (fed < window) {
            uint8_t part = static_cast<uint8_t>(window - fed < PieceBytes ? window - fed : PieceBytes);
            uint8_t taken = FeedRowText(TextRef(bytes + fed, part));
            fed = static_cast<uint16_t>(fed + taken);
            if (taken < part) {
                // An ESC after other bytes may begin a sequence the part cut in two:
                // the next part begins with it.
                if (bytes[fed] == Escape && taken > 0) continue;
                if (bytes[fed] != FormFeed) break;
                fed++;
                dropped++;
            }
        }
        if (fed == 0 && leadKept == 0) return before;
        if (fed > dropped) Playback.DrawnSinceErase = true;  // cells or sequences, not only 0Ch
        ConsumeText(fed);
        if (fed == ahead || RoleOf(bytes[fed]) != Boundary) {
            uint16_t kept = KeptInLastPiece(bytes, fed, dropped != 0, leadKept);
            if (kept != 0) {
                Loader.PieceText.Length = 0;  // bytes[fed - 1]: the last fed, or the line end's
                FeedRestOfPiece(bytes + fed, static_cast<uint16_t>(ahead - fed), 0, kept, bytes[fed - 1], false);
            }
            return PieceEnded;
        }
        // A line end or the end of the text ends the piece as it stands. The viewer
        // takes a line end that lies within the block, and the stretch goes on with
        // the next piece where loading would go on with it.
        if (bytes[fed] == EndOfText || (bytes[fed] == CarriageReturn && fed + 1 == ahead)) return PieceEnded;
        NextRow();
        before = LineEndTaken;
        if (Interpreter.ScreenReturns != 0) return LineEndTaken;
        ShowFirstScreenWhenDrawn();
        ahead = TextAhead(bytes);
        window = StretchWindow(ahead);
        if (window == 0) return LineEndTaken;
    }
}

// After a piece: the line end that follows it, if one does.
static void TakeLineEnd() {
    const uint8_t* bytes;
    if (TextAhead(bytes) > 0 && EndsLine(bytes[0])) NextRow();
}

// Whether the rows the canvas holds are all read: on the VGA's canvas once the
// cursor reaches its last row, as DOS's rules have it; on the whole picture's once
// it is below the last, so that the last row is read to its end (stores below it
// are dropped).
static bool RowsAllRead() { return Interpreter.MaxRow >= Canvas.RowLimit + (Canvas.WholePicture ? 1u : 0u); }

// Whether loading goes on with another piece: text is left, and neither the end of
// text mark, the row limit nor the byte limit stands in the way.
static bool MoreToLoad(const uint8_t*& bytes, uint16_t& ahead) {
    ahead = TextAhead(bytes);
    return ahead > 0 && bytes[0] != EndOfText && !RowsAllRead() && !PastByteLimit() && !Playback.Left;
}

// ---- what was left out, said ----

static void Say(const char* text) {
    for (; *text; text++) AppendByte(Loader.PictureNotice, static_cast<uint8_t>(*text));
}

static void SayNumber(uint32_t number) {
    uint8_t digits[10], count = 0;
    do {
        digits[count++] = static_cast<uint8_t>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0) AppendByte(Loader.PictureNotice, digits[--count]);
}

// Whether the text left after the rows the canvas holds, read on without drawing,
// holds a cell: its line ends and ESC [ sequences draw none.
static bool CellsLeft() {
    const uint8_t* bytes;
    uint8_t state = 0;  // 0: text; 1: after ESC; 2: in a sequence
    while (TextAhead(bytes) > 0 && bytes[0] != EndOfText && !PastByteLimit()) {
        uint8_t b = bytes[0];
        if (state == 2) {
            if (b >= '@' && b <= '~') state = 0;  // the final byte
        } else if (state == 1) {
            if (b != '[') return true;
            state = 2;
        } else if (b == Escape) {
            state = 1;
        } else if (b != CarriageReturn && b != LineFeed) {
            return true;
        }
        ConsumeText(1);
    }
    return false;
}

// After the loading loop, on a canvas of the whole picture: a width the canvas
// would not take, or a bound the loading stopped at with text still to come.
static void SayWhatWasLeftOut(bool moreText) {
    if (!Canvas.WholePicture || Loader.PictureNotice.Length != 0) return;
    uint16_t asked = RecordedColumns();
    if (asked != 0 && asked != Canvas.Columns) {
        Say("SAUCE width ");
        SayNumber(asked);
        Say(" is wider than drift draws: shown ");
        SayNumber(Canvas.Columns);
        Say(" columns wide");
    } else if (moreText && RowsAllRead() && CellsLeft()) {
        Say("Cut at row ");
        SayNumber(Canvas.RowLimit);
        Say(Canvas.MemoryBound ? ": no more memory for a picture " : ": drift holds no more of a picture ");
        SayNumber(Canvas.Columns);
        Say(" columns wide");
    } else if (moreText && PastByteLimit()) {
        Say("Cut after ");
        SayNumber(Canvas.ByteLimit >> 20);
        Say(" MB of the file: drift reads no more of it");
    }
}

// The columns the picture asked for when it started.
static uint16_t AskedColumns;

// A loader's cells past the canvas's columns set ColumnsLeftOut; ANSI text, which
// the interpreter wraps at them, is wider where its record says so.
void SayColumnsLeftOut() {
    if (Loader.LoadedFormat == PictureFormat::Ansi && AskedColumns > Canvas.Columns) Loader.ColumnsLeftOut = true;
    if (Canvas.WholePicture || Loader.PictureNotice.Length != 0 || !Loader.ColumnsLeftOut) return;
    Say("The picture is ");
    SayNumber(AskedColumns);
    Say(" columns wide: its first ");
    SayNumber(Canvas.Columns);
    Say(" are shown");
}

void StartPicture(uint16_t columns) {
    AskedColumns = columns;
    Loader.ColumnsLeftOut = false;
    ShowAsRecorded();
    OpenCanvas(columns);
    // Said on row 25 after the view: the picture shown is not all of it.
    if (Canvas.Reduced)
        AssignText(Loader.PictureNotice, "No memory for the whole picture: only the VGA's 255 rows shown");
    SetForeground(7);
    SetBackground(0);
    Interpreter.ForegroundColour = 0;
    Interpreter.BackgroundColour = 0;
    Interpreter.ColoursInUse = false;
    Interpreter.StreamIceColours = IceRequest::NotAsked;
    ResetMusic();
    Interpreter.MusicOnM = MusicOnMAsked() || RecordedAnsimation();
    Interpreter.MaxRow = 0;
    Interpreter.ScreenReturns = 0;
    Interpreter.ScreenErases = 0;
    CursorTo(1, 1);
}

void LoadAnsiText() {
    StartPicture(RecordedColumns());
    StartPlayback();
    Loader.FirstScreenShown = false;
    const uint8_t* bytes;
    uint16_t ahead;
    while (MoreToLoad(bytes, ahead)) {
        ShowFirstScreenWhenDrawn();
        StretchEnd stretch = FeedStretch(bytes, ahead);
        if (stretch == NoStretch) FeedPiece(bytes, ahead);
        // A piece read on after a stretch may have sent the cursor back to the top.
        if (Interpreter.ScreenReturns != 0) NoticeAnsimation();
        // The piece ended before a line end, or after a space, an "m" or its 255th
        // byte with a line end next.
        if (stretch != LineEndTaken) TakeLineEnd();
    }
    // A tune the text leaves open ends with it.
    if (Interpreter.ParserState == ParserMusic) EndMusic();
    EndPlayback();
    SayWhatWasLeftOut(ahead > 0 && bytes[0] != EndOfText && !Playback.Left);
    // The picture's own ESC [ ? 33 h or l has switched the display over what the
    // record asked: the last one read is what the view starts with.
    if (Interpreter.StreamIceColours != IceRequest::NotAsked)
        Viewer.BlinkShown = Interpreter.StreamIceColours == IceRequest::ColoursOff;
}
