#include "platform/emulated/dos_names.h"

#include "platform/dos_files.h"

static char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

static const char* FillField(const char* p, char* field, int width) {
    int i = 0;
    while (*p != 0 && *p != '.') {
        if (*p == '*') {
            while (i < width) field[i++] = '?';
        } else if (i < width) {
            field[i++] = Upper(*p);
        }
        p++;
    }
    while (i < width) field[i++] = ' ';
    return p;
}

void ToFieldForm(const char* name, char fields[11]) {
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) {
        for (int i = 0; i < 11; i++) fields[i] = ' ';
        fields[0] = '.';
        if (name[1] == '.') fields[1] = '.';
        return;
    }
    const char* p = FillField(name, fields, 8);
    if (*p == '.') p++;
    FillField(p, fields + 8, 3);
}

bool MatchesFieldForm(const char* name, const char patternFields[11]) {
    char fields[11];
    ToFieldForm(name, fields);
    for (int i = 0; i < 11; i++) {
        if (patternFields[i] != '?' && patternFields[i] != fields[i]) return false;
    }
    return true;
}

bool MatchesPattern(const char* name, const char* pattern) {
    char patternFields[11];
    ToFieldForm(pattern, patternFields);
    return MatchesFieldForm(name, patternFields);
}

bool SelectedByMask(uint8_t attributes, uint8_t mask) {
    if (attributes & AttrVolumeLabel) return mask == AttrVolumeLabel;
    uint8_t special = attributes & (AttrHidden | AttrSystem | AttrDirectory);
    return (special & ~mask) == 0;
}

static bool AllowedInShortName(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20) return false;
    if (c >= 'a' && c <= 'z') return false;
    const char* forbidden = "\"*+,/:;<=>?[\\]|.";
    for (const char* f = forbidden; *f; f++) {
        if (c == *f) return false;
    }
    return true;
}

bool IsShortName(const char* name) {
    int i = 0;
    while (name[i] != 0 && name[i] != '.') {
        if (!AllowedInShortName(name[i]) || i >= 8) return false;
        i++;
    }
    if (i == 0) return false;
    if (name[i] == 0) return true;
    int e = 0;
    i++;
    while (name[i] != 0) {
        if (!AllowedInShortName(name[i]) || e >= 3) return false;
        i++;
        e++;
    }
    return e > 0;
}

void ToStoredName(const char* component, char out[13]) {
    if (component[0] == '.' && (component[1] == 0 || (component[1] == '.' && component[2] == 0))) {
        int i = 0;
        while (component[i]) {
            out[i] = component[i];
            i++;
        }
        out[i] = 0;
        return;
    }
    int o = 0, n = 0;
    const char* p = component;
    while (*p && *p != '.') {
        if (n < 8) out[o++] = Upper(*p), n++;
        p++;
    }
    if (*p == '.') {
        p++;
        int e = 0;
        const char* ext = p;
        while (*ext && *ext != '.' && e < 3) ext++, e++;
        if (e > 0) {
            out[o++] = '.';
            for (int k = 0; k < e; k++) out[o++] = Upper(p[k]);
        }
    }
    out[o] = 0;
}
