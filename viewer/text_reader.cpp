#include "platform/control_bytes.h"
#include "viewer/text_reader.h"

#include "platform/dos_files.h"

ReaderState Reader;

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
    Reader.PictureHasRecord = false;
    if (fileLength <= SauceRecordBytes) return fileLength;
    uint32_t text = fileLength;
    SeekTo(ReaderFile, fileLength - SauceRecordBytes);
    uint16_t read = ReadBytes(ReaderFile, Reader.PictureRecord, SauceRecordBytes, ShortRead::Counted);
    if (!IoErrorPending() && read == SauceRecordBytes && IsSauceRecord(Reader.PictureRecord)) {
        Reader.PictureHasRecord = true;
        text = fileLength - SauceRecordBytes;
        uint32_t block = SauceCommentIdBytes + SauceCommentLineBytes * Reader.PictureRecord[SauceCommentsOffset];
        if (Reader.PictureRecord[SauceCommentsOffset] > 0 && block <= text) {
            uint8_t id[SauceCommentIdBytes];
            SeekTo(ReaderFile, text - block);
            read = ReadBytes(ReaderFile, id, SauceCommentIdBytes, ShortRead::Counted);
            if (!IoErrorPending() && read == SauceCommentIdBytes && IsSauceCommentBlock(id)) text -= block;
        }
    }
    if (IoErrorPending()) {
        PendingIoError();
        Reader.PictureHasRecord = false;
        text = fileLength;
    }
    SeekTo(ReaderFile, 0);
    return text;
}

void OpenTextReader(TextRef name) {
    ReaderFile = OpenFile(name, FileAccess::ReadOnly);
    ReaderOpen = ReaderFile != NoFile;
    Reader.BlockLength = 0;
    Reader.BlockPosition = 0;
    TextLeftInFile = 0;
    Reader.TextRead = 0;
    Reader.TextBytes = 0;
    Reader.PictureHasRecord = false;
    Reader.LineEnds = LineEndRule::Undecided;
    // A code already pending ends the text at once; the file is not looked at.
    ReaderEnded = !ReaderOpen || IoErrorPending();
    if (ReaderEnded) return;
    uint32_t length = FileLength(ReaderFile);
    ReaderEnded = IoErrorPending();
    if (!ReaderEnded) TextLeftInFile = TextLength(length);
    Reader.TextBytes = TextLeftInFile;
    ReaderEnded = IoErrorPending();
}

// A failing read leaves its error pending and ends the text.
bool FetchTextBlock() {
    if (ReaderEnded) return false;
    Reader.TextRead += Reader.BlockLength;
    Reader.BlockLength = 0;
    Reader.BlockPosition = 0;
    uint16_t wanted = TextLeftInFile < ReaderBlockSize ? static_cast<uint16_t>(TextLeftInFile) : ReaderBlockSize;
    if (wanted > 0) Reader.BlockLength = ReadBytes(ReaderFile, Reader.Block, wanted, ShortRead::Counted);
    // A file that became shorter than it was ends where it ends now.
    TextLeftInFile = Reader.BlockLength < wanted ? 0 : TextLeftInFile - Reader.BlockLength;
    if (IoErrorPending()) Reader.BlockLength = 0;
    ReaderEnded = Reader.BlockLength == 0;
    return !ReaderEnded;
}

// True when a byte is available at BlockPosition, fetching the next block
// when the current one is used up.
static bool ByteAvailable() { return Reader.BlockPosition < Reader.BlockLength || FetchTextBlock(); }

bool AtTextEnd() { return !ByteAvailable() || Reader.Block[Reader.BlockPosition] == EndOfText; }

static void SkipByte() { Reader.BlockPosition++; }

void SkipLineEnd() {
    if (AtTextEnd()) return;
    uint8_t b = Reader.Block[Reader.BlockPosition];
    SkipByte();
    if (b == CarriageReturn && ByteAvailable() && Reader.Block[Reader.BlockPosition] == LineFeed) SkipByte();
}

void CloseTextReader() {
    CloseFile(ReaderOpen ? ReaderFile : NoFile);
    ReaderOpen = false;
}
