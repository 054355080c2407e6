// Loading: the file's text is read in pieces that end after a space or an "m",
// before a line end, or once they hold 255 bytes, and each piece is fed to the
// interpreter. The viewer consumes a line end itself and moves the cursor to column
// 1 of the next row, keeping the colours. Reading stops at the end of the text,
// at the first piece boundary where the picture is as tall as the canvas allows,
// or where the canvas's byte limit is passed.
//
// A file whose first line end is an LF without a CR is read as if every LF that
// does not follow a CR were CR LF, so that it looks as the same picture with CR LF
// line ends does.

#include "picture.h"

#include "text_reader.h"
#include "../ansi/canvas.h"
#include "../platform/canvas.h"
#include "../platform/console.h"

BoundedText<255> PieceText;
uint8_t LastByteRead;

const uint8_t FormFeed = 0x0C;
const uint8_t EndOfText = 0x1A;
const uint8_t LineFeed = 0x0A;
const uint8_t CarriageReturn = 0x0D;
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
    SkipLineEnd();
    CursorRow++;
    CursorColumn = 1;
}

static void Keep(const uint8_t* bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; i++) {
        if (bytes[i] != FormFeed) PieceText.Chars[PieceText.Length++] = bytes[i];
    }
}

// One piece, fed. Its first byte is always taken, even a CR. A piece that lies
// within one block and holds no 0Ch is fed from the block itself; any other is
// gathered in PieceText.
static void FeedPiece() {
    const uint8_t* bytes;
    uint16_t ahead = TextAhead(bytes);
    uint16_t taken = 0;  // of bytes
    uint16_t kept = 0;   // in the piece, 0Ch not counted
    bool first = true;
    bool gathered = false;
    PieceText.Length = 0;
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
        ByteRole role = RoleOf(b);
        // The LF of a CR LF taken into the piece belongs to its CR.
        if (role == Boundary && b == LineFeed && !first && LastByteRead == CarriageReturn) role = Kept;
        if (role == Boundary && !first) break;
        if (first && b == LineFeed && LineEnds == LineEndsAtLf) {
            // An LF read as CR LF: the CR is the piece's first byte, the LF follows it.
            PieceText.Chars[0] = CarriageReturn;
            PieceText.Chars[1] = LineFeed;
            PieceText.Length = 2;
            kept = 2;
            gathered = true;
            first = false;
            LastByteRead = b;
            taken++;
            continue;
        }
        first = false;
        taken++;
        LastByteRead = b;
        if (role == Dropped) {
            if (!gathered) Keep(bytes, static_cast<uint16_t>(taken - 1));
            gathered = true;
            continue;
        }
        if (gathered) PieceText.Chars[PieceText.Length++] = b;
        kept++;
        if (role == EndsPiece || kept == PieceBytes) break;
    }
    if (gathered) {
        ConsumeText(taken);
        FeedText(PieceText);
    } else {
        FeedText(TextRef(bytes, static_cast<uint8_t>(kept)));
        ConsumeText(taken);
    }
}

static bool PastByteLimit() { return Canvas.ByteLimit != 0 && TextConsumed() >= Canvas.ByteLimit; }

void LoadPicture(TextRef name) {
    OpenTextReader(name);
    ShowAsRecorded();
    OpenCanvas(RecordedColumns());
    SetForeground(7);
    SetBackground(0);
    ForegroundColour = 0;
    BackgroundColour = 0;
    ColoursInUse = false;
    MaxRow = 0;
    CursorTo(1, 1);
    while (!AtTextEnd() && MaxRow < Canvas.RowLimit && !PastByteLimit()) {
        FeedPiece();
        if (AtLineEnd() && !AtTextEnd()) NextRow();
    }
    CloseTextReader();
}
