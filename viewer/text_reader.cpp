#include "platform/control_bytes.h"
#include "viewer/text_reader.h"

#include "platform/dos_files.h"

uint8_t PictureRecord[SauceRecordBytes];
bool PictureHasRecord;
uint8_t LineEnds;

uint8_t ReaderBlock[ReaderBlockSize];
uint16_t ReaderBlockLength;
uint16_t ReaderBlockPosition;
uint32_t TextRead;
uint32_t TextBytes;

static FileHandle ReaderFile;
static bool ReaderOpen;
static bool ReaderEnded;         // the text has ended: nothing more is read
static uint32_t TextLeftInFile;  // bytes of the text not yet in a block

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
    TextBytes = 0;
    PictureHasRecord = false;
    LineEnds = LineEndsUndecided;
    // A code already pending ends the text at once; the file is not looked at.
    ReaderEnded = !ReaderOpen || IoErrorPending();
    if (ReaderEnded) return;
    uint32_t length = FileLength(ReaderFile);
    ReaderEnded = IoErrorPending();
    if (!ReaderEnded) TextLeftInFile = TextLength(length);
    TextBytes = TextLeftInFile;
    ReaderEnded = IoErrorPending();
}

// A failing read leaves its error pending and ends the text.
bool FetchTextBlock() {
    if (ReaderEnded) return false;
    TextRead += ReaderBlockLength;
    ReaderBlockLength = 0;
    ReaderBlockPosition = 0;
    uint16_t wanted = TextLeftInFile < ReaderBlockSize ? static_cast<uint16_t>(TextLeftInFile) : ReaderBlockSize;
    if (wanted > 0) ReaderBlockLength = ReadBytes(ReaderFile, ReaderBlock, wanted, ShortReadCounted);
    // A file that became shorter than it was ends where it ends now.
    TextLeftInFile = ReaderBlockLength < wanted ? 0 : TextLeftInFile - ReaderBlockLength;
    if (IoErrorPending()) ReaderBlockLength = 0;
    ReaderEnded = ReaderBlockLength == 0;
    return !ReaderEnded;
}

// True when a byte is available at ReaderBlockPosition, fetching the next block
// when the current one is used up.
static bool ByteAvailable() { return ReaderBlockPosition < ReaderBlockLength || FetchTextBlock(); }

bool AtTextEnd() { return !ByteAvailable() || ReaderBlock[ReaderBlockPosition] == EndOfText; }

static void SkipByte() { ReaderBlockPosition++; }

void SkipLineEnd() {
    if (AtTextEnd()) return;
    uint8_t b = ReaderBlock[ReaderBlockPosition];
    SkipByte();
    if (b == CarriageReturn && ByteAvailable() && ReaderBlock[ReaderBlockPosition] == LineFeed) SkipByte();
}

void CloseTextReader() {
    CloseFile(ReaderOpen ? ReaderFile : NoFile);
    ReaderOpen = false;
}
