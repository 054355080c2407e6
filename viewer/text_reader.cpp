#include "text_reader.h"

#include "../platform/dos_files.h"

const uint8_t EndOfText = 0x1A;
const uint8_t CarriageReturn = 0x0D;
const uint8_t LineFeed = 0x0A;

uint8_t PictureRecord[SauceRecordBytes];
bool PictureHasRecord;
uint8_t LineEnds;

static FileHandle ReaderFile;
static bool ReaderOpen;
static uint8_t ReaderBlock[ReaderBlockSize];
static uint16_t ReaderBlockLength;
static uint16_t ReaderBlockPosition;
static uint32_t TextLeftInFile;  // bytes of the text not yet in a block
static uint32_t TextRead;

// The record and the comment block before it, when the file has them: the text
// ends where they begin. Nothing was pending on entry, so a code pending after a
// failed read or seek here is this search's own, and is dropped: the text is then
// read as if the file had no record, and the same failure, should it recur where
// the text lies, ends the text there.
static uint32_t TextLength(uint32_t fileLength) {
    PictureHasRecord = false;
    if (fileLength <= SauceRecordBytes) return fileLength;
    uint32_t text = fileLength;
    SeekTo(ReaderFile, fileLength - SauceRecordBytes);
    uint16_t read = ReadBytes(ReaderFile, PictureRecord, SauceRecordBytes, ShortReadCounted);
    if (!IoErrorPending() && read == SauceRecordBytes && IsSauceRecord(PictureRecord)) {
        PictureHasRecord = true;
        text = fileLength - SauceRecordBytes;
        uint32_t block = SauceCommentIdBytes + SauceCommentLineBytes * PictureRecord[SauceCommentsOffset];
        if (PictureRecord[SauceCommentsOffset] > 0 && block <= text) {
            uint8_t id[SauceCommentIdBytes];
            SeekTo(ReaderFile, text - block);
            read = ReadBytes(ReaderFile, id, SauceCommentIdBytes, ShortReadCounted);
            if (!IoErrorPending() && read == SauceCommentIdBytes && IsSauceCommentBlock(id)) text -= block;
        }
    }
    if (IoErrorPending()) {
        PendingIoError();
        PictureHasRecord = false;
        text = fileLength;
    }
    SeekTo(ReaderFile, 0);
    return text;
}

void OpenTextReader(TextRef name) {
    ReaderFile = OpenFile(name, ReadOnlyAccess);
    ReaderOpen = ReaderFile != NoFile;
    ReaderBlockLength = 0;
    ReaderBlockPosition = 0;
    TextLeftInFile = 0;
    TextRead = 0;
    PictureHasRecord = false;
    LineEnds = LineEndsUndecided;
    // A code already pending ends the text at once; the file is not looked at.
    if (!ReaderOpen || IoErrorPending()) return;
    uint32_t length = FileLength(ReaderFile);
    if (IoErrorPending()) return;
    TextLeftInFile = TextLength(length);
}

// True when a byte is available at ReaderBlockPosition, fetching the next block
// when the current one is used up. A failing read leaves its error pending.
static bool ByteAvailable() {
    if (!ReaderOpen || IoErrorPending()) return false;
    if (ReaderBlockPosition < ReaderBlockLength) return true;
    uint16_t wanted = TextLeftInFile < ReaderBlockSize ? static_cast<uint16_t>(TextLeftInFile) : ReaderBlockSize;
    if (wanted == 0) return false;
    ReaderBlockLength = ReadBytes(ReaderFile, ReaderBlock, wanted, ShortReadCounted);
    ReaderBlockPosition = 0;
    // A file that became shorter than it was ends where it ends now.
    TextLeftInFile = ReaderBlockLength < wanted ? 0 : TextLeftInFile - ReaderBlockLength;
    return ReaderBlockLength > 0 && !IoErrorPending();
}

bool AtTextEnd() { return !ByteAvailable() || ReaderBlock[ReaderBlockPosition] == EndOfText; }

bool EndsLine(uint8_t b) {
    if (b == CarriageReturn) {
        if (LineEnds == LineEndsUndecided) LineEnds = LineEndsAtCr;
        return true;
    }
    if (b == LineFeed) {
        if (LineEnds == LineEndsUndecided) LineEnds = LineEndsAtLf;
        return LineEnds == LineEndsAtLf;
    }
    return false;
}

bool AtLineEnd() { return AtTextEnd() || EndsLine(ReaderBlock[ReaderBlockPosition]); }

static void SkipByte() {
    ReaderBlockPosition++;
    TextRead++;
}

void SkipLineEnd() {
    if (AtTextEnd()) return;
    uint8_t b = ReaderBlock[ReaderBlockPosition];
    SkipByte();
    if (b == CarriageReturn && ByteAvailable() && ReaderBlock[ReaderBlockPosition] == LineFeed) SkipByte();
}

uint16_t TextAhead(const uint8_t*& bytes) {
    if (!ByteAvailable()) return 0;
    bytes = ReaderBlock + ReaderBlockPosition;
    return static_cast<uint16_t>(ReaderBlockLength - ReaderBlockPosition);
}

void ConsumeText(uint16_t count) {
    ReaderBlockPosition = static_cast<uint16_t>(ReaderBlockPosition + count);
    TextRead += count;
}

uint32_t TextConsumed() { return TextRead; }

void CloseTextReader() {
    CloseFile(ReaderOpen ? ReaderFile : NoFile);
    ReaderOpen = false;
}
