// The catalogue: sub-directories sorted by name, then the files matching FileMask
// sorted by name, then the drives A: to LastDrive. Built by insertion with whole
// record moves. At most CatalogueRoom.MostEntries directories and files are held
// (225 on a PC): of a larger directory, the first in this order.

#include "browser/browser.h"

#include "platform/dos_files.h"
#include "platform/program.h"

CatalogueState Catalogue;

static DirEntry WorkingEntry;
static LongFacts WorkingFacts;
static uint32_t NameBytesUsed;  // of the room's NameBytes, in this build

LongFacts& FactsOf(uint16_t slot) { return reinterpret_cast<LongFacts*>(CatalogueRoom.LongRecords)[slot]; }

TextRef ShownNameOf(uint16_t slot) {
    const DirEntry& entry = Catalogue.Entries[slot];
    if (!LongNamesKept() || FactsOf(slot).NameAt == NoLongName) return TextRef(entry.Name);
    const uint8_t* at = CatalogueRoom.NameBytes + FactsOf(slot).NameAt;
    return TextRef(at + 1, at[0]);
}

TextRef OwnNameOf(uint16_t slot) {
    if (!LongNamesKept() || FactsOf(slot).NameAt == NoLongName) return TextRef(Catalogue.Entries[slot].Name.Chars, 0);
    const uint8_t* at = CatalogueRoom.NameBytes + FactsOf(slot).NameAt;
    at += at[0] + 1;
    return TextRef(at + 1, at[0]);
}

// The long name and the facts of the latest match, where long names are kept. A
// name the room has no more bytes for is shown by its 8.3 name.
static void TakeLongFacts() {
    if (!LongNamesKept()) return;
    WorkingFacts = LongFacts{};
    WorkingFacts.NameAt = NoLongName;
    WorkingFacts.Size = SearchRecord.Size;
    WorkingFacts.Date = SearchRecord.Date;
    WorkingFacts.Time = SearchRecord.Time;
    BoundedText<255> name;
    if (!MatchLongName(name) || CatalogueRoom.NameRoomBytes - NameBytesUsed < name.Length + 2u) return;
    // The name as the list shows it, then the disk's own form of it (length 0
    // where it has none), each a length byte and its bytes.
    uint8_t* at = CatalogueRoom.NameBytes + NameBytesUsed;
    at[0] = name.Length;
    for (uint8_t i = 0; i < name.Length; i++) at[1 + i] = name.Chars[i];
    uint32_t used = name.Length + 1u;
    at[used] = 0;
    if (MatchOwnName(name) && CatalogueRoom.NameRoomBytes - NameBytesUsed - used >= name.Length + 1u) {
        at[used] = name.Length;
        for (uint8_t i = 0; i < name.Length; i++) at[used + 1 + i] = name.Chars[i];
        used += name.Length;
    }
    WorkingFacts.NameAt = NameBytesUsed;
    NameBytesUsed += used + 1u;
}

// Moves the filled slots from p on one place up, the topmost first. The filled
// slots end at the first EmptySlot, so this is the same as moving every slot up to
// the last; the last slot's content is dropped if it was filled.
void MakeRoomAt(uint16_t p) {
    uint16_t end = p;
    while (end < Catalogue.Slots - 1 && Catalogue.Entries[end].Kind != EntryKind::EmptySlot) end++;
    for (uint16_t i = end; i > p; i--) Catalogue.Entries[i] = Catalogue.Entries[i - 1];
    if (LongNamesKept()) {
        for (uint16_t i = end; i > p; i--) FactsOf(i) = FactsOf(static_cast<uint16_t>(i - 1));
    }
}

static bool IsDot(const BoundedText<12>& name) { return name.Length == 1 && name.Chars[0] == '.'; }

// The place of WorkingEntry among the held entries first .. count - 1, sorted by
// name: in front of the first name that is greater or equal.
static uint16_t PlaceAmong(uint16_t first, uint16_t count) {
    uint16_t low = first, high = count;
    while (low < high) {
        uint16_t middle = static_cast<uint16_t>(low + (high - low) / 2);
        if (CompareText(WorkingEntry.Name, Catalogue.Entries[middle].Name) > 0) {
            low = static_cast<uint16_t>(middle + 1);
        } else {
            high = middle;
        }
    }
    return low;
}

// WorkingEntry into its place among first .. count - 1. A full catalogue keeps the
// first entries in the list's order: the new one takes its place if it comes before
// the last, which goes.
static void Hold(uint16_t first, uint16_t& count) {
    uint16_t p = PlaceAmong(first, count);
    if (count == CatalogueRoom.MostEntries) {
        Catalogue.Cut = true;
        if (p == count) return;
        count--;
        Catalogue.Entries[count].Kind = EntryKind::EmptySlot;
    }
    if (count > 0) MakeRoomAt(p);
    Catalogue.Entries[p] = WorkingEntry;
    if (LongNamesKept()) FactsOf(p) = WorkingFacts;
    count++;
}

// The directories come first, so the directory pass holds nothing else.
static void CollectDirectories(uint16_t& count) {
    while (LastFindError == 0) {
        if (SearchRecord.Attribute & AttrDirectory) {
            MatchName(WorkingEntry.Name);
            if (!IsDot(WorkingEntry.Name)) {
                WorkingEntry.Kind = EntryKind::Directory;
                TakeLongFacts();
                Hold(0, count);
            }
        }
        FindNextMatch();
    }
}

static void CollectFiles(uint16_t& count) {
    uint16_t directories = count;
    FindFirstMatch(Browser.FileMask, FileSearchMask);
    while (LastFindError == 0) {
        MatchName(WorkingEntry.Name);
        WorkingEntry.Kind = EntryKind::PlainFile;
        WorkingEntry.SauceProbed = 0;
        TakeLongFacts();
        Hold(directories, count);
        FindNextMatch();
    }
}

void UseCatalogueRoom() {
    Catalogue.Entries = reinterpret_cast<DirEntry*>(CatalogueRoom.Records);
    Catalogue.Slots = static_cast<uint16_t>(CatalogueRoom.MostEntries + CatalogueDriveEntries);
}

void BuildCatalogue() {
    UseCatalogueRoom();
    Catalogue.Cut = false;
    NameBytesUsed = 0;
    uint16_t count = 0;
    for (uint16_t i = 0; i < Catalogue.Slots; i++) Catalogue.Entries[i].Kind = EntryKind::EmptySlot;

    FindFirstMatch("*.*", DirectorySearchMask);
    // A search never sets the pending code: one found here was left by the
    // directory change before this build, which nobody has queried.
    if (PendingIoError() > 0) {
        ChangeDirectory(StartState.Directory);
        FindFirstMatch(Browser.FileMask, DirectorySearchMask);
    }
    CollectDirectories(count);
    CollectFiles(count);

    for (uint8_t letter = 'A'; letter <= Browser.LastDrive; letter++) {
        DirEntry& drive = Catalogue.Entries[count];
        drive.Name.Length = 2;
        drive.Name.Chars[0] = letter;
        drive.Name.Chars[1] = ':';
        drive.Kind = EntryKind::Drive;
        if (LongNamesKept()) {
            FactsOf(count) = LongFacts{};
            FactsOf(count).NameAt = NoLongName;
        }
        count++;
    }
    Catalogue.EntryCount = count;
    ArrangeList();
}
