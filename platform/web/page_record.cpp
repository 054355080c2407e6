/*
 * Finds one field of the SAUCE record that ends a picture's file and gives it as a pointer into
 * the file's own bytes, so a result lasts only as long as that buffer.
 */
#include "platform/web/page_record.h"

#include "platform/sauce_record.h"

// A field of nothing but padding gives length 0 with its pointer still set.
static PageRecordField Trimmed(const uint8_t* bytes, uint8_t length) {
    while (length > 0 && (bytes[length - 1] == ' ' || bytes[length - 1] == 0)) length--;
    return PageRecordField{bytes, length};
}

PageRecordField RecordField(const uint8_t* file, uint32_t length, uint32_t field) {
    PageRecordField none = {nullptr, 0};
    if (length < SauceRecordBytes) return none;
    const uint8_t* record = file + length - SauceRecordBytes;
    if (!IsSauceRecord(record)) return none;
    switch (field) {
        case 0:
            return Trimmed(record + SauceTitleOffset, SauceTitleLength);
        case 1:
            return Trimmed(record + SauceAuthorOffset, SauceAuthorLength);
        case 2:
            return Trimmed(record + SauceGroupOffset, SauceGroupLength);
        case 3:
            return Trimmed(record + SauceDateOffset, SauceDateLength);
        default:
            break;
    }
    uint32_t line = field - 4, lines = record[SauceCommentsOffset];
    uint32_t block = SauceCommentIdBytes + lines * SauceCommentLineBytes;
    // The record's size was checked above, so this subtraction cannot wrap, and the block is known
    // to fit before its address is formed.
    if (line >= lines || length - SauceRecordBytes < block) return none;
    const uint8_t* comments = record - block;
    if (!IsSauceCommentBlock(comments)) return none;
    return Trimmed(comments + SauceCommentIdBytes + line * SauceCommentLineBytes, SauceCommentLineBytes);
}
