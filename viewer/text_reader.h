// TextReader: a file opened read-only and read ahead in blocks of 128 bytes. The
// text ends at the end of the file, at the first 1Ah byte, or while an I/O error is
// pending; a line ends at a CR as well.
#pragma once

#include <stdint.h>

#include "../platform/bounded_text.h"

void OpenTextReader(TextRef name);
bool AtTextEnd();
bool AtLineEnd();
// The next byte, whatever it is; 1Ah when nothing can be read.
uint8_t ReadTextByte();
// Consumes up to and including the next CR, then one LF directly after it.
void SkipLineEnd();
void CloseTextReader();
