#include "platform/file_signatures.h"

struct Signature {
    uint8_t At;         // offset of the bytes in the file
    uint8_t Length;     // bytes compared
    const char* Bytes;  // as they stand in the file
    const char* Text;   // what the list and the messages say of such a file
    bool An;            // its article is "an"
};

// clang-format off
static const Signature Signatures[] = {
    {0, 8, "\x89PNG\r\n\x1A\n",       "PNG image",          false},
    {0, 3, "\xFF\xD8\xFF",            "JPEG image",         false},
    {0, 4, "GIF8",                    "GIF image",          false},
    {0, 4, "RIFF",                    "RIFF sound",         false},  // WAV; its WEBP and AVI cousins are no art either
    {0, 4, "PK\x03\x04",              "ZIP archive",        false},
    {0, 4, "PK\x05\x06",              "ZIP archive",        false},
    {0, 4, "Rar!",                    "RAR archive",        false},
    {0, 6, "7z\xBC\xAF\x27\x1C",      "7-Zip archive",      false},
    {0, 2, "\x1F\x8B",                "gzip archive",       false},
    {0, 2, "\x60\xEA",                "ARJ archive",        true},
    {2, 3, "-lh",                     "LHA archive",        true},
    {0, 3, "ID3",                     "MP3 sound",          true},
    {0, 2, "\xFF\xFB",                "MP3 sound",          true},
    {0, 4, "OggS",                    "Ogg sound",          true},
    {0, 4, "fLaC",                    "FLAC sound",         false},
    {0, 4, "MThd",                    "MIDI music",         false},
    {0, 15, "Extended Module",        "XM music module",    true},
    {0, 4, "IMPM",                    "IT music module",    true},
    {0, 4, "\x7F" "ELF",              "Linux program",      false},
    {0, 2, "MZ",                      "DOS program",        false},
    {0, 5, "%PDF-",                   "PDF document",       false},
    {0, 2, "!|",                      "RIPscrip drawing",   false},
};
// clang-format on

const uint8_t SignatureCount = sizeof Signatures / sizeof Signatures[0];

static bool Holds(const Signature& signature, const uint8_t* head, uint16_t count) {
    if (signature.At + signature.Length > count) return false;
    for (uint8_t i = 0; i < signature.Length; i++) {
        if (head[signature.At + i] != static_cast<uint8_t>(signature.Bytes[i])) return false;
    }
    return true;
}

uint8_t FileSignatureOf(const uint8_t* head, uint16_t count, bool longOnly) {
    for (uint8_t i = 0; i < SignatureCount; i++) {
        if (longOnly && Signatures[i].Length < LongSignatureBytes) continue;
        if (Holds(Signatures[i], head, count)) return static_cast<uint8_t>(i + 1);
    }
    return 0;
}

const char* FileSignatureText(uint8_t signature) {
    return signature >= 1 && signature <= SignatureCount ? Signatures[signature - 1].Text : "";
}

const char* FileSignatureArticle(uint8_t signature) {
    if (signature < 1 || signature > SignatureCount) return "";
    return Signatures[signature - 1].An ? "an" : "a";
}
