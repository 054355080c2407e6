#include "platform/host/quoted_name.h"

#include <stdint.h>
#include <string.h>

// The length of the UTF-8 character that starts at text[at], 0 when it is no valid
// one (a stray continuation byte, a cut-off, overlong or surrogate form, or past
// U+10FFFF).
static size_t Utf8Length(const std::string& text, size_t at) {
    uint8_t lead = static_cast<uint8_t>(text[at]);
    if (lead < 0x80) return 1;
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || at + length > text.size()) return 0;
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; i++) {
        uint8_t next = static_cast<uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3F);
    }
    static const uint32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// A character that a terminal takes as a control: C0, DEL, or C1 (U+0080 to U+009F,
// which UTF-8 writes as C2 80 to C2 9F).
static bool IsControl(const std::string& text, size_t at, size_t length) {
    uint8_t lead = static_cast<uint8_t>(text[at]);
    if (length == 1) return lead < 0x20 || lead == 0x7F;
    return length == 2 && lead == 0xC2 && static_cast<uint8_t>(text[at + 1]) < 0xA0;
}

static bool Printable(const std::string& name) {
    for (size_t at = 0; at < name.size();) {
        size_t length = Utf8Length(name, at);
        if (length == 0 || IsControl(name, at, length)) return false;
        at += length;
    }
    return true;
}

static void AddOctal(std::string& out, uint8_t byte) {
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + (byte >> 3 & 7));
    out += static_cast<char>('0' + (byte & 7));
}

std::string QuotedName(const std::string& name) {
    if (Printable(name)) return name;
    std::string out = "$'";
    for (size_t at = 0; at < name.size();) {
        size_t length = Utf8Length(name, at);
        if (length == 0 || IsControl(name, at, length)) {
            // Each byte of a C1 control or of what is not UTF-8 on its own.
            size_t bytes = length == 0 ? 1 : length;
            for (size_t i = 0; i < bytes; i++) {
                uint8_t byte = static_cast<uint8_t>(name[at + i]);
                static const char Named[] = "\a\b\t\n\v\f\r\x1b";
                static const char Letters[] = "abtnvfre";
                const void* found = byte ? memchr(Named, byte, sizeof Named - 1) : nullptr;
                if (found) {
                    out += '\\';
                    out += Letters[static_cast<const char*>(found) - Named];
                } else {
                    AddOctal(out, byte);
                }
            }
            at += bytes;
            continue;
        }
        if (name[at] == '\'' || name[at] == '\\') out += '\\';
        out.append(name, at, length);
        at += length;
    }
    return out + "'";
}
