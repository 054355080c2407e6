/*
 * Builds picture files in memory as byte strings. Two local helpers turn numbers into bytes, low
 * byte first for XBin and iCE Draw, high byte first for TundraDraw, and the builders join these
 * with palette, font and cells in the order of the format. Lengths are not compared with the
 * header fields, so a caller must pass parts that agree with each other. FormatSamples combines
 * the builders into a list of named files.
 */
#include "tests/support/format_files.h"

#include "tests/support/sauce_record.h"

static std::string Word(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

static std::string BigEndian(uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}

// Neighbouring cells differ in both character and attribute, so XBinRuns finds nothing to join
// here. The same pair comes back after 78 cells, the least common multiple of 26 and 3.
CellPairs PatternCells(int n, uint8_t first, uint8_t attribute) {
    CellPairs cells;
    for (int i = 0; i < n; i++) {
        cells += static_cast<char>(first + i % 26);
        cells += static_cast<char>(attribute + i % 3);
    }
    return cells;
}

std::string XBinFile(const XBinParts& parts) {
    uint8_t flags = 0;
    // The palette and font flags follow from whether those strings hold anything, but Compressed
    // only announces runs: Data must already have been through XBinRuns. The packed sample gets
    // 0x01 + 0x02 + 0x04 + 0x08 = 0x0F.
    if (!parts.Palette.empty()) flags |= 0x01;
    if (!parts.Font.empty()) flags |= 0x02;
    if (parts.Compressed) flags |= 0x04;
    if (parts.NonBlink) flags |= 0x08;
    if (parts.Characters512) flags |= 0x10;
    return std::string("XBIN\x1a", 5) + Word(parts.Width) + Word(parts.Height) + static_cast<char>(parts.FontHeight) +
           static_cast<char>(flags) + parts.Palette + parts.Font + parts.Data;
}

// Runs of up to 64 cells: a run of one cell repeated takes both forms, then a
// character run, an attribute run, and plain cells where nothing repeats.
std::string XBinRuns(const CellPairs& cells) {
    std::string runs;
    size_t n = cells.size() / 2, i = 0;
    auto ch = [&](size_t k) { return cells[2 * k]; };
    auto at = [&](size_t k) { return cells[2 * k + 1]; };
    while (i < n) {
        // Each count includes cell i itself and stops at 64, since count - 1 has to fit the six
        // bits below the two that give the kind of run.
        size_t same = 1, sameChar = 1, sameAttr = 1;
        while (i + same < n && same < 64 && ch(i + same) == ch(i) && at(i + same) == at(i)) same++;
        while (i + sameChar < n && sameChar < 64 && ch(i + sameChar) == ch(i)) sameChar++;
        while (i + sameAttr < n && sameAttr < 64 && at(i + sameAttr) == at(i)) sameAttr++;
        // Equal cells are tested first because they would also pass as a character run, which
        // spends a byte on each attribute. Twenty equal cells become 0xC0 | 19 = 0xD3 and two
        // bytes more.
        if (same > 1) {
            runs += static_cast<char>(0xC0 | (same - 1));
            runs += ch(i);
            runs += at(i);
            i += same;
        } else if (sameChar > 1) {
            runs += static_cast<char>(0x40 | (sameChar - 1));
            runs += ch(i);
            for (size_t k = 0; k < sameChar; k++) runs += at(i + k);
            i += sameChar;
        } else if (sameAttr > 1) {
            runs += static_cast<char>(0x80 | (sameAttr - 1));
            runs += at(i);
            for (size_t k = 0; k < sameAttr; k++) runs += ch(i + k);
            i += sameAttr;
        } else {
            runs += static_cast<char>(0x00);
            runs += ch(i);
            runs += at(i);
            i++;
        }
    }
    return runs;
}

std::string TestPalette(uint8_t seed) {
    std::string palette;
    for (int c = 0; c < 16; c++) {
        for (int k = 0; k < 3; k++) palette += static_cast<char>((c * (k + 2) * 5 + seed * 7) % 64);
    }
    return palette;
}

std::string TestFont(int glyphs, int height) {
    std::string font;
    for (int g = 0; g < glyphs; g++) {
        for (int line = 0; line < height; line++) font += static_cast<char>((g * 37 + line * 11) & 0xFF);
    }
    return font;
}

std::string ArtWorxFile(const CellPairs& cells, const std::string& egaPalette, const std::string& font) {
    return std::string(1, '\x01') + egaPalette + font + cells;
}

std::string IceDrawFile(uint16_t x1, uint16_t x2, const std::string& data, const std::string& font,
                        const std::string& palette) {
    // The literal is split because \x04 followed directly by 1 would be read as one longer hex
    // escape. Both row words are 0 whatever the data holds.
    return std::string(
               "\x04"
               "1.4") +
           Word(x1) + Word(0) + Word(x2) + Word(0) + data + font + palette;
}

std::string IceDrawRun(uint16_t count, uint8_t character, uint8_t attribute) {
    // The explicit length keeps the zero byte of the marker; 50 cells of 0xB1 with 0x4E are 01 00
    // 32 00 B1 4E.
    return std::string("\x01\x00", 2) + Word(count) + static_cast<char>(character) + static_cast<char>(attribute);
}

std::string TundraHeader() { return std::string("\x18TUNDRA24"); }

std::string TundraMove(uint32_t row, uint32_t column) { return "\x01" + BigEndian(row) + BigEndian(column); }

std::string TundraColours(uint8_t command, uint8_t character, uint32_t foreground, uint32_t background) {
    std::string bytes{static_cast<char>(command), static_cast<char>(character)};
    // Command 2 carries a foreground alone, 4 a background alone, and 6 both, foreground first.
    if (command != 4) bytes += BigEndian(0xFF000000 | foreground);
    if (command != 2) bytes += BigEndian(0xFF000000 | background);
    return bytes;
}

static std::string EgaPalette() {
    std::string palette;
    for (int c = 0; c < 64; c++) {
        // The EGA's colour c: bits 0-2 the high bits of blue, green, red, bits 3-5 the low.
        int r = ((c >> 2) & 1) * 42 + ((c >> 5) & 1) * 21, g = ((c >> 1) & 1) * 42 + ((c >> 4) & 1) * 21,
            b = (c & 1) * 42 + ((c >> 3) & 1) * 21;
        // Colour 20 has bits 2 and 4 set, which gives red 42, green 21, blue 0. Both bits of a
        // component together give 63, the 6-bit maximum.
        palette += static_cast<char>(r);
        palette += static_cast<char>(g);
        palette += static_cast<char>(b);
    }
    return palette;
}

std::vector<FormatSample> FormatSamples() {
    CellPairs cells = PatternCells(160) + std::string(40, '\xdb');
    XBinParts plain;
    plain.Width = 40;
    plain.Height = 5;
    plain.Data = cells;
    XBinParts packed = plain;
    packed.Compressed = true;
    packed.Data = XBinRuns(cells);
    packed.Palette = TestPalette();
    packed.Font = TestFont(256, 8);
    packed.FontHeight = 8;
    packed.NonBlink = true;
    XBinParts wide = plain;
    wide.Characters512 = true;
    wide.Font = TestFont(512, 16);
    std::string tundra = TundraHeader() + TundraColours(6, 'T', 0xFF8000, 0x102030) + "undra" + TundraMove(2, 10) +
                         TundraColours(2, 'x', 0x00FF00) + TundraColours(4, 'y', 0, 0x0000FF) + "\x02z";
    // A cell is two bytes, so the pieces of RUNS.IDF are 20, 50 and 30 cells. The record of
    // WIDTH40.BIN has file type 20 because SAUCE stores half the width for binary text.
    return {
        {"PLAIN.XB", XBinFile(plain)},
        {"PACKED.XB", XBinFile(packed)},
        {"CHARS512.XB", XBinFile(wide)},
        {"CELLS.BIN", cells + cells},
        {"WIDTH40.BIN", cells + TypedSauceRecord("Forty", 5, 20, 0, 0x01)},
        {"EGA.ADF", ArtWorxFile(cells, EgaPalette(), TestFont(256, 16))},
        {"RUNS.IDF", IceDrawFile(0, 39, cells.substr(0, 40) + IceDrawRun(50, 0xB1, 0x4E) + cells.substr(0, 60),
                                 TestFont(256, 16), TestPalette(3))},
        {"COLOURS.TND", tundra},
        {"CODES.PCB", "@X1FBlue@X0E yellow\r\n@X4Cred@POS:30@at 30\r\n\x1b[1mbold@X07 grey\r\n"},
    };
}
