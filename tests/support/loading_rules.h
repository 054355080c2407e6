// The loading rules written out once more, plainly, byte by byte over a file held
// in memory, for the tests and the fuzz target to hold LoadPicture against.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

// Where the text of file ends: before the SAUCE record at its end (and the comment
// block the record announces), at its first 1Ah, and, when reads of it fail from
// failAt on, at the first block of blockSize bytes that starts there or later.
// A failing read of the record itself only means the file has none.
size_t TextEndOf(const std::string& file, bool failing = false, size_t failAt = 0, size_t blockSize = 4096);

// Feeds the text file[0 .. end) to the interpreter as LoadPicture does, without
// the reader: from (1, 1) in light grey on black, in pieces that end after a space
// or an "m", before a line end or at 255 kept bytes; 0Ch dropped; the viewer's line
// ends consumed and turned into column 1 of the next row; an LF-only file read as
// if its LFs were CR LF. Stops at the first piece boundary where MaxRow reaches
// rowLimit or byteLimit bytes (0: none) have been read. A tune left open by the
// picture before ends at the start, one the text leaves open at its end; a line
// end ends a tune; ESC [ M introduces one where musicOnM says.
void LoadAsTheRulesSay(const std::string& file, size_t end, uint16_t rowLimit = 255, uint32_t byteLimit = 0,
                       bool musicOnM = false);

// The row whose reaching stops loading on the canvas open now: on the VGA's canvas
// its last row, as DOS's rules have it; on the whole picture's the row below its
// last, so that the last row is read to its end.
uint16_t LoadingStopRow();
