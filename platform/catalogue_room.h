// The room the browser's catalogue is kept in, as the machine provides it: records
// for as many directories and files as the machine lists, and the drives after
// them. A PC's 64 KB data segment holds 225 directories and files beside the rest
// of the program; a machine with more memory lists more.
#pragma once

#include <stdint.h>

const uint16_t CatalogueRecordBytes = 143;  // one record of the catalogue (the browser's DirEntry)
const uint8_t CatalogueDriveEntries = 26;   // A: to Z:, after the directories and files

struct CatalogueRoomShape {
    uint8_t* Records;      // room for MostEntries + CatalogueDriveEntries records
    uint16_t MostEntries;  // directories and files listed at most
};

// Set by the machine before the program runs; the browser only reads it.
extern CatalogueRoomShape CatalogueRoom;
