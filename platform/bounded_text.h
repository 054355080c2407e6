// BoundedText: length-prefixed text of at most N bytes, the form every name, path,
// argument and piece of picture text takes.
//   - Assigning longer text keeps the first N bytes.
//   - Appending to a full text drops what does not fit.
//   - Comparison is byte by byte, unsigned; a prefix sorts before any longer text.
// TextRef is a read-only view of any such text (or of a string literal), so that
// one operation can take texts of several capacities.
#pragma once

#include <stdint.h>

template <uint8_t N>
struct BoundedText {
    uint8_t Length;
    uint8_t Chars[N];
};

struct TextRef {
    const uint8_t* Chars;
    uint8_t Length;

    TextRef(const uint8_t* chars, uint8_t length) : Chars(chars), Length(length) {}

    template <uint8_t N>
    TextRef(const BoundedText<N>& text) : Chars(text.Chars), Length(text.Length) {}

    // A NUL-terminated literal; at most its first 255 bytes count.
    TextRef(const char* literal) : Chars(reinterpret_cast<const uint8_t*>(literal)), Length(0) {
        while (Length < 255 && literal[Length] != 0) Length++;
    }
};

template <uint8_t N>
void AssignText(BoundedText<N>& text, TextRef source) {
    uint8_t count = source.Length < N ? source.Length : N;
    for (uint8_t i = 0; i < count; i++) text.Chars[i] = source.Chars[i];
    text.Length = count;
}

template <uint8_t N>
void AppendByte(BoundedText<N>& text, uint8_t byte) {
    if (text.Length < N) text.Chars[text.Length++] = byte;
}

template <uint8_t N>
void AppendText(BoundedText<N>& text, TextRef source) {
    for (uint8_t i = 0; i < source.Length; i++) AppendByte(text, source.Chars[i]);
}

// Negative when a sorts before b, 0 when they are equal, positive after.
int CompareText(TextRef a, TextRef b);

bool SameText(TextRef a, TextRef b);

// A number in decimal digits, thousands set apart by commas ("12,345").
template <uint8_t N>
void AppendDecimal(BoundedText<N>& text, uint32_t number) {
    uint8_t digits[10], count = 0;
    do {
        digits[count++] = static_cast<uint8_t>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0) {
        AppendByte(text, digits[--count]);
        if (count > 0 && count % 3 == 0) AppendByte(text, ',');
    }
}
