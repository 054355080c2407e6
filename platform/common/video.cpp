// Copies and fills of video memory one StoreVideoByte at a time: the PC's, whose
// video memory the system reaches only through its stores.

#include "../display.h"

void CopyToVideo(uint16_t segment, uint16_t offset, const uint8_t* bytes, uint16_t count) {
    for (uint16_t i = 0; i < count; i++) StoreVideoByte(segment, static_cast<uint16_t>(offset + i), bytes[i]);
}

void FillVideoWords(uint16_t segment, uint16_t offset, uint16_t word, uint16_t count) {
    for (uint16_t i = 0; i < count; i++) {
        uint16_t at = static_cast<uint16_t>(offset + 2 * i);
        StoreVideoByte(segment, at, static_cast<uint8_t>(word));
        StoreVideoByte(segment, static_cast<uint16_t>(at + 1), static_cast<uint8_t>(word >> 8));
    }
}
