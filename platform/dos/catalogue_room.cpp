// The PC's catalogue room: 225 directories and files, as much as the data segment
// spares for it.

#include "platform/catalogue_room.h"

#include "platform/dos/real_mode.h"
#include "platform/keyboard.h"

const uint16_t PcCatalogueEntries = 225;

CatalogueRoomShape CatalogueRoom;
static uint8_t Records[(PcCatalogueEntries + CatalogueDriveEntries) * CatalogueRecordBytes];

bool HostKeys() { return false; }

void StartCatalogueRoom() {
    CatalogueRoom.Records = Records;
    CatalogueRoom.MostEntries = PcCatalogueEntries;
}
