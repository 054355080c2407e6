// Turns a screen drawing (browser/title_screen.txt) into the C++ source of a screen
// image: 24 rows of 80 cells, character and attribute per cell, in video-memory
// order. The drawing has two layers of 24 lines x 80 columns: [glyphs] and
// [colours]. A [key] section maps drawing characters to CP437 codes ("glyph # DB")
// and to attributes ("colour w 0F"); glyph characters without a key entry stand
// for themselves, so captions are written as plain text.
//
// usage: make_screen_image DRAWING OUTPUT.cpp SYMBOL

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

static const int Rows = 24;
static const int Columns = 80;

static void Fail(const std::string& message) {
    std::fprintf(stderr, "make_screen_image: %s\n", message.c_str());
    std::exit(1);
}

int main(int argc, char** argv) {
    if (argc != 4) Fail("usage: make_screen_image DRAWING OUTPUT.cpp SYMBOL");
    std::ifstream in(argv[1]);
    if (!in) Fail(std::string("cannot read ") + argv[1]);

    std::vector<std::string> glyphs, colours;
    std::map<char, int> glyphKey, colourKey;
    std::string section, line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("[", 0) == 0 && line.back() == ']') {
            section = line;
            continue;
        }
        if (section.empty() || (section == "[key]" && (line.empty() || line[0] == ';'))) continue;
        if (section == "[glyphs]" || section == "[colours]") {
            if (line.size() > static_cast<size_t>(Columns))
                Fail("line " + std::to_string(number) + " is longer than 80 columns");
            line.resize(Columns, ' ');
            (section == "[glyphs]" ? glyphs : colours).push_back(line);
        } else if (section == "[key]") {
            char kind[16], symbol;
            unsigned value;
            if (std::sscanf(line.c_str(), "%15s %c %x", kind, &symbol, &value) != 3)
                Fail("line " + std::to_string(number) + ": expected 'glyph C HEX' or 'colour C HEX'");
            (std::string(kind) == "glyph" ? glyphKey : colourKey)[symbol] = static_cast<int>(value);
        }
    }
    if (glyphs.size() != Rows || colours.size() != Rows) Fail("each layer needs exactly 24 lines");

    std::ofstream out(argv[2]);
    out << "// Generated from " << argv[1] << " by make_screen_image; edit the drawing instead.\n"
        << "#include <stdint.h>\n\nextern const uint8_t " << argv[3] << "[" << Rows * Columns * 2
        << "];\nconst uint8_t " << argv[3] << "[" << Rows * Columns * 2 << "] = {\n";
    for (int r = 0; r < Rows; r++) {
        out << "    // row " << r + 1 << "\n   ";
        for (int c = 0; c < Columns; c++) {
            char g = glyphs[r][c], k = colours[r][c];
            int code = glyphKey.count(g) ? glyphKey[g] : static_cast<unsigned char>(g);
            if (!colourKey.count(k))
                Fail("row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": colour '" +
                     std::string(1, k) + "' has no key entry");
            char cell[32];
            std::snprintf(cell, sizeof cell, " 0x%02X,0x%02X,", code, colourKey[k]);
            out << cell;
            if (c % 10 == 9 && c != Columns - 1) out << "\n   ";
        }
        out << "\n";
    }
    out << "};\n";
    return out ? 0 : 1;
}
