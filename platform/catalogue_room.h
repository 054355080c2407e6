// The room the browser's catalogue is kept in, as the machine provides it: records
// for as many directories and files as the machine lists, and the drives after
// them. A PC's 64 KB data segment holds 225 directories and files beside the rest
// of the program; a machine with more memory lists more.
#pragma once

#include <stdint.h>

const uint16_t CatalogueRecordBytes = 143;  // one record of the catalogue (the browser's DirEntry)
const uint8_t CatalogueDriveEntries = 26;   // A: to Z:, after the directories and files

// What a machine whose disk keeps long names beside DOS's 8.3 names gives the
// browser beyond the records: for each slot the entry's long name, the file's
// size and date and what its first bytes say (CatalogueLongRecordBytes each,
// moved with the records), the order the list is shown in, and room for the
// names themselves. The 8.3 name stays the name files are opened by.
const uint16_t CatalogueLongRecordBytes = 16;  // one slot's long facts (the browser's LongFacts)
const uint8_t LongestLongName = 255;           // a long name's bytes at most, CP437 as the list shows them

struct CatalogueRoomShape {
    uint8_t* Records;      // room for MostEntries + CatalogueDriveEntries records
    uint16_t MostEntries;  // directories and files listed at most
    // Null on a machine whose names are DOS's own (the PC): the browser then lists
    // the 8.3 names in the catalogue's order and has nothing more to keep.
    uint8_t* LongRecords;  // a long record for each slot
    uint16_t* Order;       // a slot index for each slot
    uint8_t* NameBytes;    // NameRoomBytes bytes: each name as a length byte and its bytes, in two forms
    uint32_t NameRoomBytes;
};

// Set by the machine before the program runs; the browser only reads it.
extern CatalogueRoomShape CatalogueRoom;
