// What a file's first bytes say it is, when that is something drift does not draw:
// the signatures of the images, archives, sound, programs and documents that art
// packs hold beside their text art. Text art begins with text or ESC, so none of
// these openings is taken from it.

#include "browser/browser.h"

struct Signature {
    uint8_t At;         // offset of the bytes in the file
    uint8_t Length;     // bytes compared
    const char* Bytes;  // as they stand in the file
    const char* Text;   // what the list says of such a file
};

static const Signature Signatures[] = {
    {0, 8, "\x89PNG\r\n\x1A\n", "PNG image"},
    {0, 3, "\xFF\xD8\xFF", "JPEG image"},
    {0, 4, "GIF8", "GIF image"},
    {0, 4, "RIFF", "RIFF sound"},  // WAV; its WEBP and AVI cousins are no art either
    {0, 4, "PK\x03\x04", "ZIP archive"},
    {0, 4, "PK\x05\x06", "ZIP archive"},
    {0, 4, "Rar!", "RAR archive"},
    {0, 6, "7z\xBC\xAF\x27\x1C", "7-Zip archive"},
    {0, 2, "\x1F\x8B", "gzip archive"},
    {0, 2, "\x60\xEA", "ARJ archive"},
    {2, 3, "-lh", "LHA archive"},
    {0, 3, "ID3", "MP3 sound"},
    {0, 2, "\xFF\xFB", "MP3 sound"},
    {0, 4, "OggS", "Ogg sound"},
    {0, 4, "fLaC", "FLAC sound"},
    {0, 4, "MThd", "MIDI music"},
    {0, 4,
     "\x7F"
     "ELF",
     "Linux program"},
    {0, 2, "MZ", "DOS program"},
    {0, 5, "%PDF-", "PDF document"},
};

const uint8_t SignatureCount = sizeof Signatures / sizeof Signatures[0];

static bool Holds(const Signature& signature, const uint8_t* head, uint16_t count) {
    if (signature.At + signature.Length > count) return false;
    for (uint8_t i = 0; i < signature.Length; i++) {
        if (head[signature.At + i] != static_cast<uint8_t>(signature.Bytes[i])) return false;
    }
    return true;
}

uint8_t ForeignKindOf(const uint8_t* head, uint16_t count, uint32_t size) {
    if (size == 0) return EmptyFile;
    for (uint8_t i = 0; i < SignatureCount; i++) {
        if (Holds(Signatures[i], head, count)) return static_cast<uint8_t>(FirstSignature + i);
    }
    return NotForeign;
}

const char* ForeignKindText(uint8_t kind) {
    if (kind == EmptyFile) return "empty file";
    if (kind == UnreadableFile) return "cannot be read";
    if (kind >= FirstSignature && kind - FirstSignature < SignatureCount) return Signatures[kind - FirstSignature].Text;
    return "";
}
