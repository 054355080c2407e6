// The SAUCE probe: whether a file ends with a 128-byte SAUCE record, found out once
// per file and catalogue build, when its line is first drawn. The probe only
// reads, so it opens the file read-only: read-only files and files on read-only
// media show their title and author like any other.

#include "browser/browser.h"

#include "platform/dos_files.h"
#include "platform/sauce_record.h"

// The probe of an entry; with facts (where long names are kept) also what the
// file's first bytes say it is.
static void Probe(DirEntry& entry, LongFacts* facts) {
    entry.SauceProbed = 1;  // first: never probed twice in one build, whatever happens
    FileHandle file = OpenFile(entry.Name, FileAccess::ReadOnly);
    // Also takes a code an earlier operation left pending: the file then counts as
    // not openable.
    if (PendingIoError() != 0) {
        if (file != NoFile) CloseFile(file);
        if (facts) facts->Foreign = UnreadableFile;
        return;
    }
    uint32_t length = FileLength(file);
    if (facts) {
        uint8_t head[ForeignHeadBytes];
        uint16_t read = length > 0 ? ReadBytes(file, head, ForeignHeadBytes, ShortRead::Counted) : 0;
        facts->Foreign = ForeignKindOf(head, read, length);
    }
    if (length > SauceRecordBytes) {
        SeekTo(file, length - SauceRecordBytes);
        // A short read is an error here, left pending (100) for the next query.
        // Only a whole record read from this file counts: after a failed or short
        // read TailBytes may still hold the record of the file this slot held in
        // an earlier build, whose title and author are not this file's.
        uint16_t read = ReadBytes(file, entry.TailBytes, SauceRecordBytes, ShortRead::IsError);
        if (read == SauceRecordBytes && IsSauceRecord(entry.TailBytes)) entry.Kind = EntryKind::SauceFile;
    }
    CloseFile(file);
}

void ProbeSauce(DirEntry& entry) { Probe(entry, nullptr); }

void ProbeSlot(uint16_t slot) {
    DirEntry& entry = Catalogue.Entries[slot];
    if (entry.Kind != EntryKind::PlainFile || entry.SauceProbed != 0) return;
    Probe(entry, LongNamesKept() ? &FactsOf(slot) : nullptr);
}
