// Pictures made by program, the same bytes on every run: ANSI art as the 1990s
// packs hold it, and plain text. The fuzz targets' seeds, the regression tests
// and the benchmarks use them; sauce_record.h makes their SAUCE records.
#pragma once

#include <stdint.h>

#include <string>

// Art of the given number of rows: a reset and ESC [ 2 J, ESC [ H at the top,
// then every row a run of blocks, shades and a few letters whose colours change
// every two to six cells (ESC [ ... m with intensity, foreground and background),
// with cursor moves (ESC [ n C) between them, each row ending in CR LF before
// column 80. No 1Ah, no SAUCE record.
std::string GeneratedArt(int rows, uint32_t seed = 1);

// Rows numbered 1 to rows, each holding its number alone, CR LF line ends: where
// a test must tell which row it sees.
std::string NumberedRows(int rows);

// Plain text of the given number of rows: words of letters and punctuation,
// about 70 columns a row, CR LF line ends, no escape sequences.
std::string GeneratedPlainText(int rows, uint32_t seed = 1);

// Blocks and shades in 24-bit colours (ESC [ 1 ; R ; G ; B t and ESC [ 0 ; R ; G ;
// B t), 79 cells a row: the foreground a new step of a gradient every three
// cells, the background every six, each row a little further on. About 700 bytes
// a row.
std::string GeneratedTrueColourArt(int rows);

// Two of GeneratedArt's rows side by side in each row, the second from column 81
// on: art 160 columns wide, for a canvas as wide as its record says.
std::string GeneratedWideArt(int rows);

// Art width columns wide in its record, in the record's font (none: the VGA's):
// blocks and halves of blocks, which every VGA font draws alike, in colours that
// never repeat along a row.
std::string GeneratedArtOfWidth(int rows, uint16_t width, const std::string& font = "");
