// The catalogue: sub-directories sorted by name, then the files matching FileMask
// sorted by name, then the drives A: to LastDrive. Built by insertion with whole
// record moves; at most 225 directories and files are held.

#include "browser.h"

#include "../platform/dos_files.h"
#include "../platform/program.h"

BoundedText<14> FileMask;
uint8_t LastDrive;
DirEntry Catalogue[CatalogueSlots];
uint8_t EntryCount;

static DirEntry WorkingEntry;

// Moves the filled slots from p on one place up, the topmost first. The filled
// slots end at the first EmptySlot, so this is the same as moving every slot up to
// 254; slot 255's content is dropped if it was filled.
void MakeRoomAt(uint8_t p) {
    uint8_t end = p;
    while (end < CatalogueSlots - 1 && Catalogue[end].Kind != EmptySlot) end++;
    for (uint8_t i = end; i > p; i--) Catalogue[i] = Catalogue[i - 1];
}

static bool IsDot(const BoundedText<12>& name) { return name.Length == 1 && name.Chars[0] == '.'; }

static void CollectDirectories(uint8_t& count) {
    while (LastFindError == 0 && count < MostFilesAndDirectories) {
        if (SearchRecord.Attribute & AttrDirectory) {
            MatchName(WorkingEntry.Name);
            if (!IsDot(WorkingEntry.Name)) {
                WorkingEntry.Kind = Directory;
                uint8_t p = 0;
                if (count > 0) {
                    while (p < count && Catalogue[p].Kind == Directory &&
                           CompareText(WorkingEntry.Name, Catalogue[p].Name) > 0) {
                        p++;
                    }
                    MakeRoomAt(p);
                }
                Catalogue[p] = WorkingEntry;
                count++;
            }
        }
        FindNextMatch();
    }
}

static void CollectFiles(uint8_t& count) {
    FindFirstMatch(FileMask, FileSearchMask);
    while (LastFindError == 0 && count < MostFilesAndDirectories) {
        MatchName(WorkingEntry.Name);
        WorkingEntry.Kind = PlainFile;
        WorkingEntry.SauceProbed = 0;
        uint8_t p = 0;
        if (count > 0) {
            while (Catalogue[p].Kind == Directory) p++;
            while (p < count && CompareText(WorkingEntry.Name, Catalogue[p].Name) > 0) p++;
            MakeRoomAt(p);
        }
        Catalogue[p] = WorkingEntry;
        count++;
        FindNextMatch();
    }
}

void BuildCatalogue() {
    uint8_t count = 0;
    for (uint16_t i = 0; i < CatalogueSlots; i++) Catalogue[i].Kind = EmptySlot;

    FindFirstMatch("*.*", DirectorySearchMask);
    // A search never sets the pending code: one found here was left by the
    // directory change before this build, which nobody has queried.
    if (PendingIoError() > 0) {
        ChangeDirectory(StartDirectory);
        FindFirstMatch(FileMask, DirectorySearchMask);
    }
    CollectDirectories(count);
    CollectFiles(count);

    for (uint8_t letter = 'A'; letter <= LastDrive; letter++) {
        DirEntry& drive = Catalogue[count];
        drive.Name.Length = 2;
        drive.Name.Chars[0] = letter;
        drive.Name.Chars[1] = ':';
        drive.Kind = Drive;
        count++;
    }
    EntryCount = count;
}
