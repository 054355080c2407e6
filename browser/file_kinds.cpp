// What a file's first bytes say it is, when that is something drift does not draw
// (the signatures of platform/file_signatures.h), as the catalogue keeps it.

#include "browser/browser.h"

#include "platform/file_signatures.h"

uint8_t ForeignKindOf(const uint8_t* head, uint16_t count, uint32_t size) {
    if (size == 0) return EmptyFile;
    uint8_t signature = FileSignatureOf(head, count, false);
    return signature == 0 ? NotForeign : static_cast<uint8_t>(FirstSignature + signature - 1);
}

const char* ForeignKindText(uint8_t kind) {
    if (kind == EmptyFile) return "empty file";
    if (kind == UnreadableFile) return "cannot be read";
    if (kind >= FirstSignature) return FileSignatureText(static_cast<uint8_t>(kind - FirstSignature + 1));
    return "";
}
