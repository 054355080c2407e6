// TextReader: a picture file opened read-only and read ahead in blocks of
// ReaderBlockSize bytes. Its text ends at the first 1Ah byte, before the SAUCE
// record at the end of the file (and the comment block the record announces), at
// the end of the file, at a read error, and while an I/O error is pending. A line
// ends at a CR, and in a file whose first line end is an LF without a CR, at every
// LF as well.
#pragma once

#include <stdint.h>

#include "platform/bounded_text.h"
#include "platform/control_bytes.h"
#include "platform/sauce_record.h"

const uint16_t ReaderBlockSize = 4096;

// How the file's lines end, decided at its first CR or LF.
enum class LineEndRule : uint8_t {
    Undecided,  // no CR or LF met yet
    AtCr,       // the first was a CR: LFs are ordinary bytes
    AtLf,       // the first was an LF: every LF ends a line too
};

// The file being read. Nothing but the reader's own reads can leave an I/O error
// pending while a picture loads, so the pending code is looked at only when a
// block is fetched (and at the open).
struct ReaderState {
    uint32_t TextRead;       // bytes of the text read before the current block
    uint32_t TextBytes;      // bytes of the file before its record and comment block (all of it without them)
    uint16_t BlockLength;    // the bytes of Block the last fetch gave
    uint16_t BlockPosition;  // the read position in Block
    LineEndRule LineEnds;
    bool PictureHasRecord;
    // The last 128 bytes of the file opened last, when they are a SAUCE record.
    uint8_t PictureRecord[SauceRecordBytes];
    uint8_t Block[ReaderBlockSize];  // the block read ahead
};
extern ReaderState Reader;

// Opens the file, reads its record (read-only: a failure there only means the
// file has none) and goes back to the start of its text.
void OpenTextReader(TextRef name);
bool AtTextEnd();
// Consumes the line end the text stands at: a CR and one LF directly after it, or
// an LF alone that ends a line. Does nothing at the end of the text.
void SkipLineEnd();
// Closing a reader that never opened leaves 103 pending.
void CloseTextReader();

// Fetches the next block once the current one is used up; false at the end of the
// text (the end of the file, a read error, a pending code).
bool FetchTextBlock();

// The bytes of the text from the read position to the end of the block read ahead,
// fetching the next block when this one is used up: at least one unless the text
// has ended at the end of the file, a read error or a pending code (a 1Ah or the
// trailer may still follow among them: 1Ah ends the text where it stands).
inline uint16_t TextAhead(const uint8_t*& bytes) {
    if (Reader.BlockPosition == Reader.BlockLength && !FetchTextBlock()) return 0;
    bytes = Reader.Block + Reader.BlockPosition;
    return static_cast<uint16_t>(Reader.BlockLength - Reader.BlockPosition);
}
// The next count bytes of TextAhead's are read.
inline void ConsumeText(uint16_t count) { Reader.BlockPosition = static_cast<uint16_t>(Reader.BlockPosition + count); }
// Bytes of the text read so far.
inline uint32_t TextConsumed() { return Reader.TextRead + Reader.BlockPosition; }

// True for a byte that ends a line where it stands; the first CR or LF this is
// asked about decides LineEnds.
inline bool EndsLine(uint8_t b) {
    if (b > CarriageReturn || (b != CarriageReturn && b != LineFeed)) return false;
    if (Reader.LineEnds == LineEndRule::Undecided)
        Reader.LineEnds = b == CarriageReturn ? LineEndRule::AtCr : LineEndRule::AtLf;
    return b == CarriageReturn || Reader.LineEnds == LineEndRule::AtLf;
}
