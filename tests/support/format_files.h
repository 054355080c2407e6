// Files of the formats drift loads besides ANSI, made by program from their
// published layouts, for the tests, the fuzz target's seeds and the comparisons
// with ansilove. Cells are given as character and attribute, pair after pair.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// Cells: character, attribute, character, attribute...
typedef std::string CellPairs;

// n cells, cycling through characters from first and attributes from attribute.
CellPairs PatternCells(int n, uint8_t first = 'A', uint8_t attribute = 0x1E);

// XBin's header fields and the parts its flags announce.
struct XBinParts {
    uint16_t Width = 4, Height = 2;
    uint8_t FontHeight = 16;
    bool NonBlink = false, Compressed = false, Characters512 = false;
    std::string Palette;  // 48 bytes, or none
    std::string Font;     // 256 (or 512) glyphs of FontHeight bytes, or none
    std::string Data;     // the cells as they stand after the header: pairs, or runs
};
std::string XBinFile(const XBinParts& parts);
// The cells as XBin's runs: every kind of run where the cells allow it.
std::string XBinRuns(const CellPairs& cells);

// The 16 colours as 6-bit values; a font with each glyph a pattern of its code.
std::string TestPalette(uint8_t seed = 1);
std::string TestFont(int glyphs, int height);

// ArtWorx: version 1, 64 EGA colours, an 8 x 16 font, the pairs.
std::string ArtWorxFile(const CellPairs& cells, const std::string& egaPalette, const std::string& font);
// iCE Draw: its header with the window x1..x2 (rows from y1..y2), the data, font
// and palette.
std::string IceDrawFile(uint16_t x1, uint16_t x2, const std::string& data, const std::string& font,
                        const std::string& palette);
// iCE Draw's run of count cells of one character and attribute.
std::string IceDrawRun(uint16_t count, uint8_t character, uint8_t attribute);

// TundraDraw's header and commands.
std::string TundraHeader();
std::string TundraMove(uint32_t row, uint32_t column);
std::string TundraColours(uint8_t command, uint8_t character, uint32_t foreground, uint32_t background = 0);

// Small files of every format, named by their extension, for the fuzz target's
// seeds and the comparisons.
struct FormatSample {
    std::string Name;
    std::string Bytes;
};
std::vector<FormatSample> FormatSamples();
