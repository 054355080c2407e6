// Decoding terminal input into BIOS key words.
//
// The families differ mostly in the keys above the arrows and in how modifiers
// are told:
//   xterm         CSI A..D, H, F (SS3 A..D, H, F in application cursor mode),
//                 CSI 5~ / 6~, F1-F4 as SS3 P..S, modifiers as "CSI 1;m A", "CSI 5;m ~"
//   VT220, tmux,  CSI 1~ Home (Find), CSI 4~ End (Select), CSI 11~..24~ the F keys
//   screen
//   rxvt          CSI 7~ Home, CSI 8~ End, Shift-arrows CSI a..d, Ctrl-arrows SS3 a..d,
//                 "CSI 5$" shifted, "CSI 5^" with Ctrl, Alt as a leading Esc
//   Linux console F1-F5 as CSI [A..[E, Home and End as CSI 1~ and 4~
// Esc followed by a character is that character with Alt (the meta prefix).

#include "platform/host/terminal/terminal_keys.h"

#include <algorithm>

#include "platform/vga_text/cp437.h"

namespace {

// clang-format off
enum ExtendedKey {
    KeyUp, KeyDown, KeyRight, KeyLeft, KeyHome, KeyEnd, KeyPgUp, KeyPgDn, KeyInsert, KeyDelete,
    KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyF9, KeyF10, KeyF11, KeyF12,
    KeyShiftTab, ExtendedKeyCount
};
// clang-format on

// The key words of the enhanced keyboard BIOS, alone and with Shift, Ctrl and Alt.
struct KeyWords {
    uint16_t Plain, Shift, Ctrl, Alt;
};

// clang-format off
const KeyWords ExtendedKeyWords[ExtendedKeyCount] = {
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x4900, 0x4900, 0x8400, 0x9900},  // PgUp
    {0x5100, 0x5100, 0x7600, 0xA100},  // PgDn
    {0x5200, 0x5200, 0x9200, 0xA200},  // Insert
    {0x5300, 0x5300, 0x9300, 0xA300},  // Delete
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    {0x0F00, 0x0F00, 0x9400, 0xA500},  // Shift-Tab
};
// clang-format on

// Modifier bits as xterm counts them in "CSI 1;m A": m - 1.
const int ShiftBit = 1, AltBit = 2, CtrlBit = 4, MetaBit = 8;

// Scan codes of the US keyboard for the printable characters 20h to 7Eh.
// clang-format off
const uint8_t AsciiScanCodes[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  // space ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 - 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A - G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H - O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P - W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a - g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h - o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p - w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};
// clang-format on

const uint8_t Esc = 0x1B;

struct Output {
    std::vector<TerminalInput>& Keys;
    void Key(uint16_t word) { Keys.push_back(TerminalInput{false, word}); }
    void Break() { Keys.push_back(TerminalInput{true, 0}); }
    void Mouse(uint8_t what, int column, int row) {
        Keys.push_back(TerminalInput{false, 0, what, static_cast<uint16_t>(column), static_cast<uint16_t>(row)});
    }
    void Extended(ExtendedKey key, int modifiers) {
        const KeyWords& words = ExtendedKeyWords[key];
        if (modifiers & CtrlBit) Key(words.Ctrl);
        else if (modifiers & (AltBit | MetaBit)) Key(words.Alt);
        else if (modifiers & ShiftBit) Key(words.Shift);
        else Key(words.Plain);
    }
};

// A byte below 80h on its own: a printable character or a control key.
void AsciiKey(uint8_t byte, Output& out) {
    if (byte >= 0x20 && byte < 0x7F) {
        out.Key(static_cast<uint16_t>(AsciiScanCodes[byte - 0x20] << 8 | byte));
        return;
    }
    // clang-format off
    switch (byte) {
        case 0x03: out.Break(); return;          // Ctrl-C in raw mode: Ctrl-Break
        case 0x00: out.Key(0x0300); return;      // Ctrl-@ (Ctrl-2)
        case 0x08:                               // Ctrl-H and DEL: Backspace
        case 0x7F: out.Key(0x0E08); return;
        case 0x09: out.Key(0x0F09); return;      // Tab
        case 0x0A: out.Key(0x1C0A); return;      // Ctrl-Enter
        case 0x0D: out.Key(0x1C0D); return;      // Enter
        case 0x1B: out.Key(0x011B); return;      // Esc
        case 0x1C: out.Key(0x2B1C); return;      // Ctrl-backslash
        case 0x1D: out.Key(0x1B1D); return;      // Ctrl-]
        case 0x1E: out.Key(0x071E); return;      // Ctrl-^
        case 0x1F: out.Key(0x0C1F); return;      // Ctrl-_
        default:                                 // Ctrl-A to Ctrl-Z
            out.Key(static_cast<uint16_t>(AsciiScanCodes['a' + byte - 1 - 0x20] << 8 | byte));
    }
    // clang-format on
}

// Esc and a byte below 80h: the key with Alt held.
void AltKey(uint8_t byte, Output& out) {
    if (byte >= 0x20 && byte < 0x7F) {
        uint8_t scan = AsciiScanCodes[byte - 0x20];
        // The digit row, "-" and "=" have Alt codes of their own, 78h to 83h.
        if (scan >= 0x02 && scan <= 0x0D) scan = static_cast<uint8_t>(scan + 0x76);
        out.Key(static_cast<uint16_t>(scan << 8));
        return;
    }
    // clang-format off
    switch (byte) {
        case 0x08:
        case 0x7F: out.Key(0x0E00); return;  // Alt-Backspace
        case 0x09: out.Key(0xA500); return;  // Alt-Tab
        case 0x0D: out.Key(0x1C00); return;  // Alt-Enter
        default: AsciiKey(byte, out);        // Alt with a control key: the key alone
    }
    // clang-format on
}

bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// The keys of "CSI n ~" (and rxvt's "CSI n $", "CSI n ^", "CSI n @").
bool TildeKey(int code, ExtendedKey& key) {
    // clang-format off
    switch (code) {
        case 1: case 7: key = KeyHome; return true;
        case 2: key = KeyInsert; return true;
        case 3: key = KeyDelete; return true;
        case 4: case 8: key = KeyEnd; return true;
        case 5: key = KeyPgUp; return true;
        case 6: key = KeyPgDn; return true;
        case 11: case 12: case 13: case 14: case 15:
            key = static_cast<ExtendedKey>(KeyF1 + code - 11); return true;
        case 17: case 18: case 19: case 20: case 21:
            key = static_cast<ExtendedKey>(KeyF6 + code - 17); return true;
        case 23: key = KeyF11; return true;
        case 24: key = KeyF12; return true;
        default: return false;
    }
    // clang-format on
}

// The keys named by a final letter, after CSI or SS3.
bool LetterKey(uint8_t letter, ExtendedKey& key) {
    // clang-format off
    switch (letter) {
        case 'A': key = KeyUp; return true;
        case 'B': key = KeyDown; return true;
        case 'C': key = KeyRight; return true;
        case 'D': key = KeyLeft; return true;
        case 'H': key = KeyHome; return true;
        case 'F': key = KeyEnd; return true;
        case 'P': key = KeyF1; return true;
        case 'Q': key = KeyF2; return true;
        case 'R': key = KeyF3; return true;
        case 'S': key = KeyF4; return true;
        case 'Z': key = KeyShiftTab; return true;
        default: return false;
    }
    // clang-format on
}

// rxvt's lower-case arrows: Shift after CSI, Ctrl after SS3.
bool RxvtArrow(uint8_t letter, ExtendedKey& key) {
    if (letter < 'a' || letter > 'd') return false;
    key = static_cast<ExtendedKey>(KeyUp + (letter - 'a'));
    return true;
}

// xterm's modifier parameter m: the bits of m - 1.
int ModifierBits(int parameter) { return parameter > 1 ? (parameter - 1) & 15 : 0; }

// xterm's SGR mouse report, "ESC [ <" and then count bytes "b;x;y" before final
// ("M" pressed, "m" released). The button's bits: 0-1 the button (0 the left),
// 2-4 Shift, Meta and Ctrl, 5 a move with it held, 6 the wheel (button 0 a notch
// up, 1 down). Releases, moves, other buttons and broken reports do nothing.
void MouseReport(const uint8_t* bytes, size_t count, uint8_t final, Output& out) {
    int numbers[3] = {0, 0, 0};
    int given = 1;
    for (size_t p = 0; p < count; p++) {
        if (IsDigit(bytes[p]) && given <= 3 && numbers[given - 1] < 10000) {
            numbers[given - 1] = numbers[given - 1] * 10 + (bytes[p] - '0');
        } else if (bytes[p] == ';') {
            given++;
        } else {
            return;
        }
    }
    int button = numbers[0], column = numbers[1], row = numbers[2];
    if (given != 3 || final != 'M' || column < 1 || row < 1 || (button & 32)) return;
    if (button & 64) {
        if ((button & 3) < 2) out.Mouse((button & 1) ? MouseWheelDown : MouseWheelUp, column, row);
    } else if ((button & 3) == 0) {
        out.Mouse(MouseLeftPress, column, row);
    }
}

// "ESC [" at bytes[0..1]. Returns the bytes it takes, or 0 while it is unfinished.
size_t ParseCsi(const uint8_t* bytes, size_t count, bool settle, int extra, Output& out) {
    if (count < 3) {
        if (!settle) return 0;
        if (extra) out.Key(0x011B);  // the Esc before an Alt prefix
        AltKey('[', out);
        return count;
    }
    if (bytes[2] == '[') {  // the Linux console's F1 to F5
        if (count < 4) return settle ? count : 0;
        if (bytes[3] >= 'A' && bytes[3] <= 'E') out.Extended(static_cast<ExtendedKey>(KeyF1 + bytes[3] - 'A'), extra);
        return 4;
    }
    size_t i = 2;
    while (i < count && bytes[i] >= 0x30 && bytes[i] <= 0x3F) i++;
    bool rxvtDollar = i < count && bytes[i] == '$';
    if (!rxvtDollar)
        while (i < count && bytes[i] >= 0x20 && bytes[i] <= 0x2F) i++;
    if (i == count) return settle ? count : 0;
    uint8_t final = bytes[i];
    // A sequence broken off by another byte is dropped; that byte starts afresh.
    if (final < 0x40 && !rxvtDollar) return i;
    if (final > 0x7E) return i;

    // Up to four numeric parameters; a private marker means no key.
    int parameters[4] = {0, 0, 0, 0};
    int given = 0;
    bool numeric = true;
    for (size_t p = 2; p < i && numeric; p++) {
        uint8_t b = bytes[p];
        if (IsDigit(b)) {
            if (given == 0) given = 1;
            if (given <= 4 && parameters[given - 1] < 10000)
                parameters[given - 1] = parameters[given - 1] * 10 + (b - '0');
        } else if (b == ';' || b == ':') {
            given = (given == 0 ? 1 : given) + 1;
        } else {
            numeric = false;
        }
    }
    if (bytes[2] == '<') {
        MouseReport(bytes + 3, i - 3, final, out);
        return i + 1;
    }
    if (!numeric) return i + 1;

    ExtendedKey key;
    switch (final) {
        case '~':
            if (TildeKey(parameters[0], key)) out.Extended(key, ModifierBits(parameters[1]) | extra);
            break;
        case '$':
            if (TildeKey(parameters[0], key)) out.Extended(key, ShiftBit | extra);
            break;
        case '^':
            if (TildeKey(parameters[0], key)) out.Extended(key, CtrlBit | extra);
            break;
        case '@':
            if (TildeKey(parameters[0], key)) out.Extended(key, CtrlBit | ShiftBit | extra);
            break;
        default:
            if (LetterKey(final, key)) out.Extended(key, ModifierBits(given >= 2 ? parameters[1] : 0) | extra);
            else if (RxvtArrow(final, key)) out.Extended(key, ShiftBit | extra);
            break;
    }
    return i + 1;
}

// "ESC O" at bytes[0..1]: SS3, the application cursor and keypad keys.
size_t ParseSs3(const uint8_t* bytes, size_t count, bool settle, int extra, Output& out) {
    size_t i = 2;
    while (i < count && IsDigit(bytes[i])) i++;  // an old xterm's modifier, "ESC O 5 A"
    if (i == count) {
        if (!settle) return 0;
        if (count == 2) {
            if (extra) out.Key(0x011B);
            AltKey('O', out);
        }
        return count;
    }
    int modifiers = extra;
    if (i > 2) modifiers |= ModifierBits(bytes[i - 1] - '0');
    uint8_t final = bytes[i];
    ExtendedKey key;
    if (LetterKey(final, key)) out.Extended(key, modifiers);
    else if (RxvtArrow(final, key)) out.Extended(key, CtrlBit | modifiers);
    else if (final == 'M') out.Key(0x1C0D);  // keypad Enter
    else if (final >= 'j' && final <= 'y')
        AsciiKey(static_cast<uint8_t>(final - 'j' + '*'), out);  // keypad * + , - . / 0-9
    else if (final < 0x40 || final > 0x7E) return i;             // broken off: that byte starts afresh
    return i + 1;
}

// A UTF-8 character: its CP437 code as a key with no scan code, when CP437 has it.
size_t ParseUtf8(const uint8_t* bytes, size_t count, bool settle, Output& out) {
    uint8_t lead = bytes[0];
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0) return 1;
    uint32_t point = lead & (0x7F >> length);
    for (size_t i = 1; i < length; i++) {
        if (i == count) return settle ? count : 0;
        if ((bytes[i] & 0xC0) != 0x80) return i;
        point = point << 6 | (bytes[i] & 0x3F);
    }
    for (int c = 0x80; c <= 0xFF; c++)
        if (Cp437ToUnicode[c] == point) {
            out.Key(static_cast<uint16_t>(c));
            break;
        }
    return length;
}

// One key, or one dropped piece, from the front of bytes. Returns the bytes taken,
// or 0 while what is there may still become a longer sequence. Once settling (the
// timeout has passed) it always takes at least one byte.
size_t ParseOne(const uint8_t* bytes, size_t count, bool settle, Output& out) {
    uint8_t first = bytes[0];
    if (first >= 0x80) return ParseUtf8(bytes, count, settle, out);
    if (first != Esc) {
        AsciiKey(first, out);
        return 1;
    }
    if (count == 1) {
        if (!settle) return 0;
        out.Key(0x011B);
        return 1;
    }
    uint8_t second = bytes[1];
    if (second == '[') return ParseCsi(bytes, count, settle, 0, out);
    if (second == 'O') return ParseSs3(bytes, count, settle, 0, out);
    if (second == Esc) {
        // Esc Esc: rxvt's Alt prefix before a sequence, or Esc pressed twice.
        if (count == 2) {
            if (!settle) return 0;
            out.Key(0x011B);
            return 1;
        }
        if (bytes[2] == '[') {
            size_t taken = ParseCsi(bytes + 1, count - 1, settle, AltBit, out);
            return taken ? taken + 1 : 0;
        }
        if (bytes[2] == 'O') {
            size_t taken = ParseSs3(bytes + 1, count - 1, settle, AltBit, out);
            return taken ? taken + 1 : 0;
        }
        out.Key(0x011B);
        return 1;
    }
    // Esc before a non-ASCII character: Alt has no code there; the character alone.
    if (second >= 0x80) return 1;
    AltKey(second, out);
    return 2;
}

}  // namespace

void ResetTerminalKeys(TerminalKeyDecoder& decoder) {
    decoder.PendingCount = 0;
    decoder.Dropping = false;
    decoder.PendingSinceMs = 0;
}

bool TerminalKeysPending(const TerminalKeyDecoder& decoder) { return decoder.PendingCount > 0; }

void DecodeTerminalBytes(TerminalKeyDecoder& decoder, const uint8_t* bytes, size_t count, uint64_t nowMs,
                         std::vector<TerminalInput>& keys) {
    std::vector<uint8_t> work(decoder.Pending, decoder.Pending + decoder.PendingCount);
    work.insert(work.end(), bytes, bytes + count);
    Output out{keys};
    size_t position = 0;
    while (position < work.size()) {
        if (decoder.Dropping) {
            // The rest of an overlong sequence: its parameter and intermediate
            // bytes, and its final byte, go too; any other byte is read afresh.
            uint8_t b = work[position];
            if (b >= 0x20 && b <= 0x7E) position++;
            if (b < 0x20 || b > 0x3F) decoder.Dropping = false;
            continue;
        }
        // A sequence is looked at no further than the bytes the decoder can hold,
        // however the bytes came: in one read or in many, the same keys.
        size_t seen = std::min(work.size() - position, sizeof decoder.Pending);
        size_t taken = ParseOne(work.data() + position, seen, false, out);
        if (taken == 0) {
            // No key sequence is this long: what has gathered is noise, and so is
            // what still belongs to it.
            if (seen < sizeof decoder.Pending) break;
            taken = ParseOne(work.data() + position, seen, true, out);
            decoder.Dropping = true;
        }
        position += taken;
    }
    size_t rest = work.size() - position;
    if (rest > 0 && (decoder.PendingCount == 0 || position > 0)) decoder.PendingSinceMs = nowMs;
    for (size_t i = 0; i < rest; i++) decoder.Pending[i] = work[position + i];
    decoder.PendingCount = rest;
}

void ExpireTerminalKeys(TerminalKeyDecoder& decoder, uint64_t nowMs, std::vector<TerminalInput>& keys) {
    if (decoder.PendingCount == 0 || nowMs - decoder.PendingSinceMs < TerminalEscapeTimeoutMs) return;
    Output out{keys};
    size_t position = 0;
    while (position < decoder.PendingCount)
        position += ParseOne(decoder.Pending + position, decoder.PendingCount - position, true, out);
    decoder.PendingCount = 0;
}
