// LoadPicture over arbitrary files. Loading must end, close its file, and draw
// exactly what the loading rules give when the same bytes are cut into pieces
// here and fed to the interpreter directly: reading ends at the first 1Ah, at a
// failing read or once the picture is 255 rows tall; 0Ch is never fed; a piece
// ends after a space or an "m", before a CR or at the end of the text, and keeps
// at most 255 bytes; the viewer consumes CR and one LF after it, moving the
// cursor to column 1 of the next row itself. The text reader reads in blocks, so
// the file's bytes reach it in an order of reads the pieces never see.

#include "ansi/canvas.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/sim/sim.h"
#include "support/fuzz_support.h"
#include "viewer/picture.h"

namespace {

const uint8_t CarriageReturn = 0x0D, LineFeed = 0x0A, FormFeed = 0x0C, EndOfText = 0x1A;

// A sequence left open by the picture before, which the interpreter carries over.
const char* const OpenSequences[] = {"", "\x1b", "\x1b[", "\x1b[12;", "\x1b[?7"};

// The loading rules over the bytes before `end`, fed piece by piece.
void FeedAsTheLoaderShould(const std::string& file, size_t end) {
    SetForeground(7);
    SetBackground(0);
    MaxRow = 0;
    CursorTo(1, 1);
    size_t at = 0;
    while (at < end && MaxRow < 255) {
        BoundedText<255> piece;
        piece.Length = 0;
        uint8_t c;
        bool lineEnd;
        do {
            c = static_cast<uint8_t>(file[at++]);
            if (c != FormFeed) AppendByte(piece, c);
            lineEnd = at >= end || file[at] == CarriageReturn;
        } while (!lineEnd && c != ' ' && c != 'm');
        FeedText(piece);
        if (at < end && file[at] == CarriageReturn) {
            at++;
            if (at < end && file[at] == LineFeed) at++;
            CursorRow++;
            CursorColumn = 1;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    Choices choices(InputHash(data, size));
    bool fullVideoMemory = choices.Below(2) == 0;
    const char* open = OpenSequences[choices.Below(sizeof OpenSequences / sizeof OpenSequences[0])];
    // Now and then the disk fails part-way: reads fail from a position on. The
    // reader fetches 128-byte blocks, so the text ends at the first block that
    // starts at or past that position.
    bool failing = choices.Below(4) == 0;
    size_t failAt = size ? choices.Below(static_cast<uint32_t>(size + 1)) : 0;

    StartCanvas(fullVideoMemory);
    SimAddFile("C:\\PIC.ANS", file);
    if (failing) SimFailRead("C:\\PIC.ANS", 152, static_cast<uint32_t>(failAt));
    FeedText(open);
    LoadPicture("PIC.ANS");
    FUZZ_CHECK(SimOpenHandles() == 0);
    uint8_t pending = PendingIoError();
    if (!failing) FUZZ_CHECK(pending == 0);
    CheckInterpreterState();
    CheckNothingStoredPastTheVgaWindow();
    InterpreterSnapshot loaded = TakeInterpreterSnapshot();

    size_t end = file.find(static_cast<char>(EndOfText));
    if (end == std::string::npos) end = size;
    if (failing) {
        size_t firstFailingBlock = (failAt + 127) / 128 * 128;
        if (firstFailingBlock < end) end = firstFailingBlock;
    }
    StartCanvas(fullVideoMemory);
    FeedText(open);
    FeedAsTheLoaderShould(file, end);
    FUZZ_CHECK(TakeInterpreterSnapshot() == loaded);
    return 0;
}
