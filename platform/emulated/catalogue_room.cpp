// The catalogue room of the machines held in memory: 225 directories and files as on
// the PC, unless the machine asks for more (the Linux program lists up to
// MostListedEntries), and room for long names where the disk keeps them. The records are reserved once, for the most; the pages a
// listing never reaches are never touched.

#include "platform/catalogue_room.h"

#include "platform/emulated/pc.h"
#include "platform/keyboard.h"

CatalogueRoomShape CatalogueRoom;
const uint32_t MostSlots = MostListedEntries + CatalogueDriveEntries;
static uint8_t Records[MostSlots * CatalogueRecordBytes];
alignas(4) static uint8_t LongRecords[MostSlots * CatalogueLongRecordBytes];
static uint16_t Order[MostSlots];
static uint8_t NameBytes[MostSlots * 2 * (LongestLongName + 1)];  // each name in two forms

void SetCatalogueEntries(uint16_t entries) {
    CatalogueRoom.Records = Records;
    CatalogueRoom.MostEntries = entries < MostListedEntries ? entries : MostListedEntries;
}

bool HostKeys() { return CatalogueRoom.LongRecords != nullptr; }

void UseHostFace(bool keep) {
    CatalogueRoom.LongRecords = keep ? LongRecords : nullptr;
    CatalogueRoom.Order = keep ? Order : nullptr;
    CatalogueRoom.NameBytes = keep ? NameBytes : nullptr;
    CatalogueRoom.NameRoomBytes = keep ? sizeof NameBytes : 0;
}
