#include "loading_rules.h"

#include <vector>

#include "ansi/canvas.h"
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

void LoadAsTheRulesSay(const std::string& file, size_t end, uint16_t rowLimit, uint32_t byteLimit) {
    // An LF-only file is read as its twin in which every LF that does not follow a
    // CR is CR LF; fileBytes[i] counts the file's bytes before the twin's i-th.
    std::string text = file.substr(0, end);
    size_t firstLineEnd = text.find_first_of("\r\n");
    bool lfOnly = firstLineEnd != std::string::npos && text[firstLineEnd] == LineFeed;
    std::string twin;
    std::vector<size_t> fileBytes;
    for (size_t i = 0; i < text.size(); i++) {
        if (lfOnly && text[i] == LineFeed && (i == 0 || text[i - 1] != CarriageReturn)) {
            fileBytes.push_back(i);
            twin += CarriageReturn;
        }
        fileBytes.push_back(i);
        twin += text[i];
    }
    fileBytes.push_back(text.size());

    SetForeground(7);
    SetBackground(0);
    ForegroundColour = 0;
    BackgroundColour = 0;
    ColoursInUse = false;
    MaxRow = 0;
    CursorTo(1, 1);
    size_t at = 0;
    while (at < twin.size() && MaxRow < rowLimit && (byteLimit == 0 || fileBytes[at] < byteLimit)) {
        BoundedText<255> piece;
        piece.Length = 0;
        for (;;) {
            char c = twin[at++];
            if (c != FormFeed) AppendByte(piece, static_cast<uint8_t>(c));
            bool lineEnd = at >= twin.size() || twin[at] == CarriageReturn;
            if (lineEnd || c == ' ' || c == 'm' || piece.Length == 255) break;
        }
        FeedText(piece);
        if (at < twin.size() && twin[at] == CarriageReturn) {
            at++;
            if (at < twin.size() && twin[at] == LineFeed) at++;
            CursorRow++;
            CursorColumn = 1;
        }
    }
}
