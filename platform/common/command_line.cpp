// Arguments are runs of characters above 20h in the command tail; paths split at
// the last "\" or ":" and at the first "." after it.

#include "platform/command_line.h"

#include "platform/machine.h"

static bool Separates(uint8_t c) { return c <= 0x20; }

// Finds the n-th run (1-based) of the tail: its start and length, false if absent.
static bool FindArgument(const BoundedText<127>& tail, uint8_t n, uint8_t& start, uint8_t& length) {
    uint8_t found = 0;
    uint8_t i = 0;
    while (i < tail.Length) {
        while (i < tail.Length && Separates(tail.Chars[i])) i++;
        if (i == tail.Length) break;
        uint8_t begin = i;
        while (i < tail.Length && !Separates(tail.Chars[i])) i++;
        if (++found == n) {
            start = begin;
            length = i - begin;
            return true;
        }
    }
    return false;
}

uint8_t ArgumentCount() {
    BoundedText<127> tail;
    DosCommandTail(tail);
    uint8_t count = 0, start, length;
    while (FindArgument(tail, count + 1, start, length)) count++;
    return count;
}

void ArgumentText(uint8_t n, BoundedText<255>& argument) {
    BoundedText<127> tail;
    DosCommandTail(tail);
    uint8_t start = 0, length = 0;
    argument.Length = 0;
    if (n > 0 && FindArgument(tail, n, start, length)) AssignText(argument, TextRef(tail.Chars + start, length));
}

uint8_t DirectoryPartLength(TextRef path) {
    uint8_t length = 0;
    for (uint8_t i = 0; i < path.Length; i++) {
        if (path.Chars[i] == '\\' || path.Chars[i] == ':') length = i + 1;
    }
    return length;
}

void SplitPath(TextRef path, BoundedText<67>& directory, BoundedText<8>& name, BoundedText<4>& extension) {
    uint8_t nameStart = DirectoryPartLength(path);
    uint8_t dot = nameStart;
    while (dot < path.Length && path.Chars[dot] != '.') dot++;
    AssignText(directory, TextRef(path.Chars, nameStart));
    AssignText(name, TextRef(path.Chars + nameStart, dot - nameStart));
    AssignText(extension, TextRef(path.Chars + dot, path.Length - dot));
}
