#include "text_reader.h"

#include "../platform/dos_files.h"

const uint8_t EndOfText = 0x1A;
const uint8_t CarriageReturn = 0x0D;
const uint8_t LineFeed = 0x0A;
const uint16_t ReaderBlockSize = 128;

static FileHandle ReaderFile;
static bool ReaderOpen;
static uint8_t ReaderBlock[ReaderBlockSize];
static uint16_t ReaderBlockLength;
static uint16_t ReaderBlockPosition;

void OpenTextReader(TextRef name) {
    ReaderFile = OpenFile(name, ReadOnlyAccess);
    ReaderOpen = ReaderFile != NoFile;
    ReaderBlockLength = 0;
    ReaderBlockPosition = 0;
}

// True when a byte is available at ReaderBlockPosition, fetching the next block
// when the current one is used up. A failing read leaves its error pending.
static bool ByteAvailable() {
    if (!ReaderOpen || IoErrorPending()) return false;
    if (ReaderBlockPosition < ReaderBlockLength) return true;
    ReaderBlockLength = ReadBytes(ReaderFile, ReaderBlock, ReaderBlockSize, ShortReadCounted);
    ReaderBlockPosition = 0;
    return ReaderBlockLength > 0 && !IoErrorPending();
}

bool AtTextEnd() { return !ByteAvailable() || ReaderBlock[ReaderBlockPosition] == EndOfText; }

bool AtLineEnd() { return AtTextEnd() || ReaderBlock[ReaderBlockPosition] == CarriageReturn; }

uint8_t ReadTextByte() {
    if (!ByteAvailable()) return EndOfText;
    return ReaderBlock[ReaderBlockPosition++];
}

void SkipLineEnd() {
    while (ByteAvailable() && ReaderBlock[ReaderBlockPosition] != EndOfText) {
        uint8_t b = ReaderBlock[ReaderBlockPosition++];
        if (b == CarriageReturn) {
            if (ByteAvailable() && ReaderBlock[ReaderBlockPosition] == LineFeed) ReaderBlockPosition++;
            return;
        }
    }
}

// Closing a reader that never opened leaves 103 pending, as closing any unopened
// file does.
void CloseTextReader() {
    CloseFile(ReaderOpen ? ReaderFile : NoFile);
    ReaderOpen = false;
}
