#include "platform/emulated/dos_disk.h"

uint8_t SeekPosition(uint32_t& position, uint32_t length, int32_t offset, uint8_t origin) {
    if (origin > 2) return DosInvalidFunction;
    // From the start, CX:DX is a position of 32 bits, not a signed distance.
    if (origin == 0) {
        position = static_cast<uint32_t>(offset);
        return 0;
    }
    int64_t base = origin == 1 ? position : length;
    int64_t target = base + offset;
    if (target < 0) return DosSeekError;
    position = static_cast<uint32_t>(target);
    return 0;
}

void FillMatch(DosSearchRecord& record, const char* name, uint8_t attribute, uint16_t time, uint16_t date,
               uint32_t size) {
    record.Attribute = attribute;
    record.Time = time;
    record.Date = date;
    record.Size = size;
    memset(record.Name, 0, sizeof record.Name);
    strncpy(record.Name, name, sizeof record.Name - 1);
}
