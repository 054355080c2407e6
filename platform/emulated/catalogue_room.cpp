// The catalogue room of the machines held in memory: 225 directories and files as on
// the PC, unless the machine asks for more (the Linux program lists up to
// MostListedEntries). The records are reserved once, for the most; the pages a
// listing never reaches are never touched.

#include "platform/catalogue_room.h"

#include "platform/emulated/pc.h"

CatalogueRoomShape CatalogueRoom;
static uint8_t Records[(MostListedEntries + CatalogueDriveEntries) * CatalogueRecordBytes];

void SetCatalogueEntries(uint16_t entries) {
    CatalogueRoom.Records = Records;
    CatalogueRoom.MostEntries = entries < MostListedEntries ? entries : MostListedEntries;
}
