// The signatures of the files art packs hold beside their text art that drift
// does not draw: images, archives, sound, programs, documents, RIPscrip vector
// art. Text art begins with text or ESC, so no text art begins with one of them;
// only the short ones (three bytes or fewer) may begin the cells of a BinaryText
// file, which has no header.
#pragma once

#include <stdint.h>

// Signatures of at least this many bytes cannot begin a BinaryText file's cells
// by chance.
const uint8_t LongSignatureBytes = 4;

// What the first count bytes of a file (head) are, by the long signatures alone or
// by all: 0 for none, else 1 + the signature's place in the table.
uint8_t FileSignatureOf(const uint8_t* head, uint16_t count, bool longOnly);
// "PNG image" and so on, and the article it takes ("a", "an"); "" for 0.
const char* FileSignatureText(uint8_t signature);
const char* FileSignatureArticle(uint8_t signature);
