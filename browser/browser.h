// The file browser: the catalogue of the current directory, the lazy SAUCE probe
// and the selection screen. Its inputs are set by the shell's start-up and its
// result read by the shell's main loop; after a failed directory change it goes
// back to the platform's StartDirectory (program.h).
#pragma once

#include <stdint.h>

#include "platform/bounded_text.h"
#include "platform/catalogue_room.h"
#include "platform/display.h"

// ---- inputs, set at start-up ----

extern BoundedText<14> FileMask;  // the pattern of the files listed: "*.*", or from the argument
extern uint8_t LastDrive;         // 'B'..'Z': the drives A: to LastDrive are listed

// ---- the result of RunBrowser ----

extern BoundedText<14> SelectedName;  // the file chosen with Enter, or "*" after Esc

enum EntryKind : uint8_t {
    Drive = 0,      // Name is a letter and a colon, as "C:"
    Directory = 1,  // a sub-directory of the current directory
    SauceFile = 2,  // a file whose last 128 bytes are a SAUCE record
    PlainFile = 3,  // a file not (yet) found to carry a SAUCE record
    EmptySlot = 4,  // a slot that holds no entry
};

struct DirEntry {
    BoundedText<12> Name;    // as the directory search returns it, or "C:"
    uint8_t Kind;            // an EntryKind
    uint8_t SauceProbed;     // 1 once ProbeSauce has run for this file
    uint8_t TailBytes[128];  // the file's last 128 bytes; a SauceRecord for a SauceFile
};
static_assert(sizeof(DirEntry) == CatalogueRecordBytes, "a catalogue record is its fields and nothing more");

// The catalogue's slots, in the room the machine provides (platform/catalogue_room.h):
// CatalogueRoom.MostEntries directories and files and the drives after them.
extern DirEntry* Catalogue;
extern uint16_t CatalogueSlots;
extern uint16_t EntryCount;
// True when the directory held more directories and matching files than the room
// takes: the first CatalogueRoom.MostEntries of them in the list's order are kept.
extern bool CatalogueCut;

extern int16_t TopIndex;     // catalogue index on the list window's first line
extern int16_t BottomIndex;  // last index shown; recomputed every pass
extern int16_t CursorIndex;  // index of the highlighted entry

// The browser's screen image: rows 1-24, character and attribute per cell.
const uint16_t BrowserTemplateBytes = 24 * BytesPerRow;
extern const uint8_t BrowserTemplate[BrowserTemplateBytes];

// Catalogue and CatalogueSlots become the machine's room; BuildCatalogue does this first.
void UseCatalogueRoom();
void BuildCatalogue();
// Makes room at slot p: the filled slots from p on move one place up.
void MakeRoomAt(uint16_t p);
void ProbeSauce(DirEntry& entry);
void RunBrowser();
