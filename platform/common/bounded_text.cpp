#include "platform/bounded_text.h"

int CompareText(TextRef a, TextRef b) {
    uint8_t shorter = a.Length < b.Length ? a.Length : b.Length;
    for (uint8_t i = 0; i < shorter; i++) {
        if (a.Chars[i] != b.Chars[i]) return a.Chars[i] < b.Chars[i] ? -1 : 1;
    }
    if (a.Length == b.Length) return 0;
    return a.Length < b.Length ? -1 : 1;
}

bool SameText(TextRef a, TextRef b) { return CompareText(a, b) == 0; }
