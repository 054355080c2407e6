// What the page shows of a picture's SAUCE record beside the picture: its title,
// author, group, date and comment lines, as the record's CP437 bytes with the
// trailing blanks and zeroes cut.
#pragma once

#include <stdint.h>

struct PageRecordField {
    const uint8_t* Bytes;  // into the file's bytes; null when the file has no such field
    uint8_t Length;
};

// The field of the file's record: 0 title, 1 author, 2 group, 3 date (CCYYMMDD),
// then 4 + n the nth comment line; null bytes past the last one or without a record.
PageRecordField RecordField(const uint8_t* file, uint32_t length, uint32_t field);
