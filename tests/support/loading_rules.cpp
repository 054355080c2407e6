#include "tests/support/loading_rules.h"

#include <vector>

#include "ansi/interpreter.h"
#include "ansi/music.h"
#include "platform/canvas.h"
#include "platform/console.h"

namespace {

const char CarriageReturn = 0x0D, LineFeed = 0x0A, FormFeed = 0x0C, EndOfText = 0x1A;

bool IsRecord(const std::string& bytes, size_t at, const char* id) { return bytes.compare(at, 5, id) == 0; }

}  // namespace

size_t TextEndOf(const std::string& file, bool failing, size_t failAt, size_t blockSize) {
    size_t end = file.size();
    size_t recordAt = file.size() > 128 ? file.size() - 128 : 0;
    bool recordReadable = !failing || recordAt < failAt;
    if (file.size() > 128 && recordReadable && IsRecord(file, recordAt, "SAUCE")) {
        end = recordAt;
        size_t lines = static_cast<uint8_t>(file[recordAt + 104]);
        size_t block = 5 + 64 * lines;
        if (lines > 0 && block <= end && IsRecord(file, end - block, "COMNT")) end -= block;
    }
    size_t eof = file.find(EndOfText);
    if (eof != std::string::npos && eof < end) end = eof;
    if (failing) {
        size_t firstFailingBlock = (failAt + blockSize - 1) / blockSize * blockSize;
        if (firstFailingBlock < end) end = firstFailingBlock;
    }
    return end;
}

void LoadAsTheRulesSay(const std::string& file, size_t end, uint16_t rowLimit, uint32_t byteLimit, bool musicOnM) {
    // An LF-only file is read as its twin in which every LF that does not follow a
    // CR is CR LF; fileBytes[i] counts the file's bytes before the twin's i-th.
    // Any other file is read as it is, and its i-th byte has i before it. (The
    // twin's buffers are kept from call to call: a fuzz target calls this for
    // every input.)
    size_t firstLineEnd = file.find_first_of("\r\n");
    bool lfOnly = firstLineEnd < end && file[firstLineEnd] == LineFeed;
    static std::string twin;
    static std::vector<size_t> fileBytes;
    twin.clear();
    fileBytes.clear();
    if (lfOnly) {
        twin.reserve(2 * end);
        fileBytes.reserve(2 * end + 1);
        for (size_t i = 0; i < end; i++) {
            if (file[i] == LineFeed && (i == 0 || file[i - 1] != CarriageReturn)) {
                fileBytes.push_back(i);
                twin += CarriageReturn;
            }
            fileBytes.push_back(i);
            twin += file[i];
        }
        fileBytes.push_back(end);
    }
    const char* bytes = lfOnly ? twin.data() : file.data();
    size_t size = lfOnly ? twin.size() : end;
    auto fileBytesBefore = [&](size_t at) { return lfOnly ? fileBytes[at] : at; };

    SetForeground(7);
    SetBackground(0);
    Interpreter.ForegroundColour = 0;
    Interpreter.BackgroundColour = 0;
    Interpreter.ColoursInUse = false;
    Interpreter.StreamIceColours = IceRequest::NotAsked;
    ResetMusic();
    Interpreter.MusicOnM = musicOnM;
    Interpreter.MaxRow = 0;
    CursorTo(1, 1);
    size_t at = 0;
    while (at < size && Interpreter.MaxRow < rowLimit && (byteLimit == 0 || fileBytesBefore(at) < byteLimit)) {
        BoundedText<255> piece;
        piece.Length = 0;
        for (;;) {
            char c = bytes[at++];
            if (c != FormFeed) AppendByte(piece, static_cast<uint8_t>(c));
            bool lineEnd = at >= size || bytes[at] == CarriageReturn;
            if (lineEnd || c == ' ' || c == 'm' || piece.Length == 255) break;
        }
        FeedText(piece);
        if (at < size && bytes[at] == CarriageReturn) {
            at++;
            if (at < size && bytes[at] == LineFeed) at++;
            if (Interpreter.ParserState == ParserMusic) EndMusic();  // a line end ends a tune
            Interpreter.CursorRow++;
            Interpreter.CursorColumn = 1;
        }
    }
    if (Interpreter.ParserState == ParserMusic) EndMusic();
}

uint16_t LoadingStopRow() { return static_cast<uint16_t>(Canvas.RowLimit + (Canvas.WholePicture ? 1 : 0)); }
