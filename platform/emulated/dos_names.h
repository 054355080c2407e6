// DOS's view of names, for the providers that keep their own directories (sim/ and
// host/linux_disk/): 8.3 names upper-cased, path components cut to 8.3 as DOS cuts them, and
// search patterns matched field by field as DOS matches them.
#pragma once

#include <stdint.h>

// The 11-character form of a name or pattern: 8 characters of name and 3 of
// extension, blank-padded, upper-cased. "*" fills the rest of its field with "?";
// characters beyond a field's width are dropped; the extension starts after the
// first "." and ends at the next. "." and ".." keep their dots in the name field.
void ToFieldForm(const char* name, char fields[11]);

// Whether an entry's name matches a search pattern's last component: each field
// position matches when the pattern holds "?" there or the same character.
bool MatchesPattern(const char* name, const char* pattern);
// The same for a pattern already in field form, as a search keeps it between steps.
bool MatchesFieldForm(const char* name, const char patternFields[11]);

// Whether a search with the attribute mask returns an entry: hidden, system and
// directory entries only when their bit is in the mask, a volume label only for the
// mask 08h alone, ordinary and read-only files always.
bool SelectedByMask(uint8_t attributes, uint8_t mask);

// Whether name is already a valid 8.3 name in upper case: 1-8 name characters,
// optionally a "." and 1-3 extension characters, none of them forbidden by DOS
// (control characters, space, and " * + , / : ; < = > ? [ \ ] |) and no lower case.
bool IsShortName(const char* name);

// A name as DOS stores a path component: cut to 8.3 and upper-cased ("." and ".."
// unchanged). out holds at least 13 bytes.
void ToStoredName(const char* component, char out[13]);
