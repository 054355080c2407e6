// The file browser: the catalogue of the current directory, the lazy SAUCE probe
// and the selection screen. Its inputs are set by the shell's start-up and its
// result read by the shell's main loop; after a failed directory change it goes
// back to the platform's StartState.Directory (program.h).
#pragma once

#include <stdint.h>

#include "platform/bounded_text.h"
#include "platform/catalogue_room.h"
#include "platform/display.h"
#include "platform/sauce_record.h"

enum class EntryKind : uint8_t {
    Drive,      // Name is a letter and a colon, as "C:"
    Directory,  // a sub-directory of the current directory
    SauceFile,  // a file whose last 128 bytes are a SAUCE record
    PlainFile,  // a file not (yet) found to carry a SAUCE record
    EmptySlot,  // a slot that holds no entry
};

struct DirEntry {
    BoundedText<12> Name;  // as the directory search returns it, or "C:"
    EntryKind Kind;
    uint8_t SauceProbed;                  // 1 once ProbeSauce has run for this file
    uint8_t TailBytes[SauceRecordBytes];  // the file's last bytes; a SauceRecord for a SauceFile
};
static_assert(sizeof(DirEntry) == CatalogueRecordBytes, "a catalogue record is its fields and nothing more");

// The catalogue of the current directory.
struct CatalogueState {
    // The slots, in the room the machine provides (platform/catalogue_room.h):
    // CatalogueRoom.MostEntries directories and files and the drives after them.
    DirEntry* Entries;
    uint16_t Slots;
    uint16_t EntryCount;
    // True when the directory held more directories and matching files than the
    // room takes: the first CatalogueRoom.MostEntries of them in the list's order
    // are kept.
    bool Cut;
};
extern CatalogueState Catalogue;

// ---- the long names and the list's order, where the machine keeps long names ----

// What the probe found a file to be when that is something drift does not draw:
// NotForeign (text art, or not known to be anything else), EmptyFile,
// UnreadableFile, or from FirstSignature on one of the signatures of images,
// archives, sound, programs and documents (file_kinds.cpp).
const uint8_t NotForeign = 0;
const uint8_t EmptyFile = 1;
const uint8_t UnreadableFile = 2;
const uint8_t FirstSignature = 3;
const uint8_t ForeignHeadBytes = 8;  // the first bytes of a file the signatures are looked for in

struct LongFacts {
    uint32_t NameAt;  // where the long name lies in CatalogueRoom.NameBytes; NoLongName: the 8.3 name is all
    uint32_t Size;    // the file's size in bytes, as the search gave it
    uint16_t Date;    // the file's DOS date and time of its last change
    uint16_t Time;
    uint8_t Foreign;  // what the probe found it to be: NotForeign, EmptyFile, ...
    uint8_t Spare[3];
};
static_assert(sizeof(LongFacts) == CatalogueLongRecordBytes, "a long record is its fields and nothing more");
const uint32_t NoLongName = 0xFFFFFFFF;

// Whether the machine keeps long names: the browser of a Linux program.
inline bool LongNamesKept() { return CatalogueRoom.LongRecords != nullptr; }
LongFacts& FactsOf(uint16_t slot);
// The name the list shows for a slot: its long name, else its 8.3 name.
TextRef ShownNameOf(uint16_t slot);
// The same name in the disk's own form (MatchOwnName), for a display that shows
// it as it is; empty where the disk has none.
TextRef OwnNameOf(uint16_t slot);
// What a file's first bytes (count of them, the file being size bytes long) say
// it is: NotForeign, EmptyFile or a signature's code.
uint8_t ForeignKindOf(const uint8_t* head, uint16_t count, uint32_t size);
// "PNG image" and so on: what the list and the messages say of a foreign file; ""
// for NotForeign.
const char* ForeignKindText(uint8_t kind);

// The orders the list can be shown in; directories come first in each.
enum class SortKey : uint8_t { ByName, ByTitle, ByAuthor, ByGroup, ByDate, BySize };
const uint8_t SortKeyCount = 6;

// What RunBrowser returns: Esc was pressed (the program ends), or a file was
// chosen, Browser.SelectedName, to be viewed.
enum class BrowserResult : uint8_t { Left, Picked };

// The browser: its inputs, set at start-up, the list and the highlight, the file
// chosen.
struct BrowserState {
    int16_t TopIndex;      // list index on the list window's first line
    int16_t BottomIndex;   // last index shown; recomputed every pass
    int16_t CursorIndex;   // index of the highlighted entry
    uint16_t ListedCount;  // entries the list shows: Catalogue.EntryCount where no long names are kept
    uint8_t LastDrive;     // 'B'..'Z': the drives A: to LastDrive are listed
    SortKey ListSort;
    BoundedText<14> FileMask;      // the pattern of the files listed: "*.*", or from the argument
    BoundedText<14> SelectedName;  // the file chosen last with Enter (or F3)
    BoundedText<40> ListFilter;    // only entries whose name, title, author or group hold this
    // Where long names are kept: the message row 25 shows until the next key, in
    // place of the folder's path (a file that cannot be shown, the notice of the
    // last view).
    BoundedText<80> Notice;
};
extern BrowserState Browser;
// The slot shown at list index i.
inline uint16_t SlotAt(int16_t i) { return CatalogueRoom.Order ? CatalogueRoom.Order[i] : static_cast<uint16_t>(i); }
// Fills the list's order from the catalogue: the entries the filter keeps (no
// drives), sorted by ListSort. Probes every file first when the order needs their
// records. Where no long names are kept, the list is the catalogue.
void ArrangeList();
// The first list index whose name (else title) begins with text, ignoring case; -1 for none.
int16_t FindListed(TextRef text);
// The list index of a slot, -1 when the list does not show it.
int16_t ListIndexOf(uint16_t slot);
// Probes a file of the catalogue if it has not been: its SAUCE record, and where
// long names are kept what its first bytes say it is.
void ProbeSlot(uint16_t slot);

// The name the list shows of the entry picked last, for what the viewer calls the
// picture.
TextRef PickedName();

// The viewer among its folder: the highlight moves to the next picture of the
// list (step 1) or the one before it (-1), in the list's order and filter, passing
// over directories, drives and the files drift does not draw or cannot open; past
// the last it goes on at the first, and before the first at the last.
// Browser.SelectedName names it. False, and nothing moved, when the list holds no other picture.
bool StepToPicture(int8_t step);

// The SAUCE record of a file in full (record_screen.cpp): line i (0 to
// RecordFieldLines - 1) of its fields in words, and the screen of them all with
// the comment lines after them, columns x rows, until a key other than Up, Down,
// PgUp or PgDn. The record is fileName's (whose comment lines are read from it);
// without one (null) the screen says the file has none.
const uint8_t RecordFieldLines = 11;
void RecordFieldLine(const uint8_t* record, uint8_t i, BoundedText<80>& line);
void ShowRecord(const uint8_t* record, TextRef fileName, TextRef shownName, uint8_t columns, uint8_t rows);

// The browser's screen image: rows 1-24, character and attribute per cell.
const uint16_t BrowserTemplateBytes = 24 * BytesPerRow;
extern const uint8_t BrowserTemplate[BrowserTemplateBytes];

// Catalogue.Entries and Catalogue.Slots become the machine's room; BuildCatalogue does this first.
void UseCatalogueRoom();
void BuildCatalogue();
// Makes room at slot p: the filled slots from p on move one place up.
void MakeRoomAt(uint16_t p);
void ProbeSauce(DirEntry& entry);
BrowserResult RunBrowser();
