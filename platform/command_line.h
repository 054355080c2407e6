// The command line and the splitting of paths.
#pragma once

#include <stdint.h>

#include "platform/bounded_text.h"

// An argument is a run of characters above 20h; there is no quoting.
uint8_t ArgumentCount();
// The n-th argument (1-based); empty when there is none.
void ArgumentText(uint8_t n, BoundedText<255>& argument);

// The pictures the command line names where the machine takes several files (a
// Linux shell's expansion of *.ans): their count, 0 on DOS, whose one argument
// ArgumentText gives; and picture i's path in DOS's form with the name the display
// may show of it.
uint16_t ListedPictureCount();
void ListedPicture(uint16_t i, BoundedText<255>& path, BoundedText<64>& shown);

// The length of the directory part of a path: up to and including the last "\"
// or ":", 0 when it has neither.
uint8_t DirectoryPartLength(TextRef path);

// Directory: the directory part (67 characters kept); name: from there up to the
// next "." (8 kept); extension: from that "." on, dot included (4 kept).
void SplitPath(TextRef path, BoundedText<67>& directory, BoundedText<8>& name, BoundedText<4>& extension);
