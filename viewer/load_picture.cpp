// Loading: the file is read in pieces that end after a space, an "m", or before a
// line end, and each piece is fed to the interpreter. The viewer consumes the CR LF
// of a line end itself and moves the cursor to column 1 of the next row.

#include "picture.h"

#include "text_reader.h"
#include "../ansi/canvas.h"
#include "../platform/console.h"

BoundedText<255> PieceText;
uint8_t LastByteRead;

const uint8_t FormFeed = 0x0C;
const uint16_t TallestPicture = 255;

void LoadPicture(TextRef name) {
    OpenTextReader(name);
    SetForeground(7);
    SetBackground(0);
    MaxRow = 0;
    CursorTo(1, 1);
    while (!AtTextEnd() && MaxRow < TallestPicture) {
        PieceText.Length = 0;
        do {
            LastByteRead = ReadTextByte();
            if (LastByteRead != FormFeed) AppendByte(PieceText, LastByteRead);
        } while (!AtLineEnd() && LastByteRead != ' ' && LastByteRead != 'm');
        FeedText(PieceText);
        if (AtLineEnd() && !AtTextEnd()) {
            SkipLineEnd();
            // Set directly, not through the interpreter: MaxRow and the colours stay.
            CursorRow++;
            CursorColumn = 1;
        }
    }
    CloseTextReader();
}
