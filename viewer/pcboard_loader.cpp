// PCBoard's colour codes among text read as ANSI is: "@X" and two hexadecimal
// digits set the attribute (background, then foreground, as the attribute byte
// holds them); "@CLS@" clears the screen as ESC [ 2 J does; "@POS:n@" moves the
// cursor to column n of its row. Everything else goes to the interpreter, line
// ends as the ANSI loader takes them: the cursor to column 1 of the next row, the
// colours kept.

#include "viewer/picture_formats.h"

#include "ansi/commands.h"
#include "ansi/interpreter.h"
#include "platform/console.h"
#include "platform/control_bytes.h"
#include "viewer/viewer.h"

// The longest code: "@POS:" and up to three digits and "@" after the "@".
const uint8_t LongestCodeBytes = 8;

// Bytes read ahead of the text for a code that turned out to be none, read again.
static uint8_t Held[2 * LongestCodeBytes];
static uint8_t HeldCount;

static int16_t NextByte() {
    if (HeldCount == 0) return ReadPictureByte();
    uint8_t b = Held[0];
    for (uint8_t i = 1; i < HeldCount; i++) Held[i - 1] = Held[i];
    HeldCount--;
    return b;
}

// Puts count bytes back in front of those held.
static void HoldAgain(const uint8_t* bytes, uint8_t count) {
    for (uint8_t i = HeldCount; i > 0; i--) Held[i - 1 + count] = Held[i - 1];
    for (uint8_t i = 0; i < count; i++) Held[i] = bytes[i];
    HeldCount = static_cast<uint8_t>(HeldCount + count);
}

static int8_t HexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return static_cast<int8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int8_t>(c - 'a' + 10);
    return -1;
}

// The text between codes and line ends is gathered in PieceText.
static void FeedHeldText() {
    FeedText(Loader.PieceText);
    Loader.PieceText.Length = 0;
}

// The code after an "@" in look[0 .. count), carried out; how many of its bytes it
// took, 0 when it is none.
static uint8_t RunCode(const uint8_t* look, uint8_t count) {
    if (count >= 3 && look[0] == 'X' && HexDigit(look[1]) >= 0 && HexDigit(look[2]) >= 0) {
        CurrentAttribute = static_cast<uint8_t>(HexDigit(look[1]) << 4 | HexDigit(look[2]));
        return 3;
    }
    if (count >= 4 && look[0] == 'C' && look[1] == 'L' && look[2] == 'S' && look[3] == '@') {
        EraseScreen();
        return 4;
    }
    if (count >= 6 && look[0] == 'P' && look[1] == 'O' && look[2] == 'S' && look[3] == ':') {
        uint16_t column = 0;
        uint8_t i = 4;
        for (; i < count && look[i] >= '0' && look[i] <= '9'; i++)
            column = static_cast<uint16_t>(column * 10 + look[i] - '0');
        if (i == 4 || i == count || look[i] != '@') return 0;
        if (column < 1) column = 1;
        if (column > Canvas.Columns) column = Canvas.Columns;
        Interpreter.CursorColumn = static_cast<int16_t>(column);
        return static_cast<uint8_t>(i + 1);
    }
    return 0;
}

void LoadPcBoard() {
    HeldCount = 0;
    Loader.PieceText.Length = 0;
    StartPicture(RecordedColumns());
    while (Interpreter.MaxRow < Canvas.RowLimit && !PastPictureByteLimit()) {
        int16_t b = NextByte();
        if (b < 0) break;
        if (b == CarriageReturn || b == LineFeed) {
            FeedHeldText();
            if (b == CarriageReturn) {
                int16_t next = NextByte();
                if (next >= 0 && next != LineFeed) {
                    uint8_t again = static_cast<uint8_t>(next);
                    HoldAgain(&again, 1);
                }
            }
            Interpreter.CursorRow++;
            Interpreter.CursorColumn = 1;
            continue;
        }
        if (b == '@') {
            uint8_t look[LongestCodeBytes];
            uint8_t count = 0;
            for (int16_t c; count < LongestCodeBytes && (c = NextByte()) >= 0;) look[count++] = static_cast<uint8_t>(c);
            FeedHeldText();
            uint8_t taken = RunCode(look, count);
            HoldAgain(look + taken, static_cast<uint8_t>(count - taken));
            if (taken > 0) continue;
        }
        AppendByte(Loader.PieceText, static_cast<uint8_t>(b));
        if (Loader.PieceText.Length == 255) FeedHeldText();
    }
    FeedHeldText();
}
