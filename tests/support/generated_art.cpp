#include "tests/support/generated_art.h"

#include "platform/sauce_record.h"
#include "tests/support/sauce_record.h"

namespace {

// xorshift32: small, fast and the same everywhere.
struct Dice {
    uint32_t State;
    explicit Dice(uint32_t seed) : State(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next() {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
    int Between(int low, int high) { return low + static_cast<int>(Next() % static_cast<uint32_t>(high - low + 1)); }
};

const unsigned char Shading[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xFE, 0xDB, 0xDB, 0x20};

std::string Rendition(Dice& dice) {
    std::string codes;
    switch (dice.Between(0, 3)) {
        case 0:
            codes = "0;";
            break;
        case 1:
            codes = "1;";
            break;
        default:
            break;
    }
    codes += std::to_string(30 + dice.Between(0, 7));
    if (dice.Between(0, 1)) codes += ";" + std::to_string(40 + dice.Between(0, 7));
    return "\x1b[" + codes + "m";
}

}  // namespace

std::string GeneratedArt(int rows, uint32_t seed) {
    Dice dice(seed);
    std::string art = "\x1b[0m\x1b[2J\x1b[H";
    for (int row = 0; row < rows; row++) {
        int width = dice.Between(60, 79);
        int column = 0;
        while (column < width) {
            if (dice.Between(0, 5) == 0) {
                int skip = dice.Between(1, 6);
                if (column + skip >= width) break;
                art += "\x1b[" + std::to_string(skip) + "C";
                column += skip;
                continue;
            }
            art += Rendition(dice);
            int run = dice.Between(2, 6);
            for (int i = 0; i < run && column < width; i++, column++) {
                if (dice.Between(0, 9) == 0) {
                    art += static_cast<char>('A' + dice.Between(0, 25));
                } else {
                    art += static_cast<char>(Shading[dice.Between(0, sizeof Shading - 1)]);
                }
            }
        }
        art += "\r\n";
    }
    return art;
}

std::string GeneratedPlainText(int rows, uint32_t seed) {
    Dice dice(seed);
    std::string text;
    for (int row = 0; row < rows; row++) {
        int width = dice.Between(60, 76);
        std::string line;
        while (static_cast<int>(line.size()) < width) {
            int letters = dice.Between(1, 9);
            for (int i = 0; i < letters; i++) line += static_cast<char>('a' + dice.Between(0, 25));
            if (dice.Between(0, 7) == 0) line += dice.Between(0, 1) ? "," : ".";
            line += ' ';
        }
        text += line.substr(0, static_cast<size_t>(width)) + "\r\n";
    }
    return text;
}

std::string GeneratedTrueColourArt(int rows) {
    const char shades[] = {'\xdb', '\xb2', '\xb1', '\xb0', '\xdc', '\xdf'};
    std::string art = "\x1b[0m\x1b[2J\x1b[H";
    for (int row = 0; row < rows; row++) {
        for (int column = 0; column < 79; column++) {
            int step = row + column;
            if (column % 3 == 0) {
                art += "\x1b[1;" + std::to_string(step * 3 % 256) + ";" + std::to_string(255 - step % 256) + ";" +
                       std::to_string(row % 256) + "t";
            }
            if (column % 6 == 0) {
                art += "\x1b[0;" + std::to_string(row % 128) + ";" + std::to_string(column * 3) + ";" +
                       std::to_string(step * 7 % 256) + "t";
            }
            art += shades[(row * 7 + column) % sizeof shades];
        }
        art += "\r\n";
    }
    return art;
}

// The columns a row of generated art moves the cursor on: its cells, and its
// cursor moves ESC [ n C.
static int ColumnsOf(const std::string& row) {
    int columns = 0;
    for (size_t i = 0; i < row.size(); i++) {
        if (row[i] != '\x1b') {
            columns++;
            continue;
        }
        size_t end = row.find_first_of("Cm", i);
        if (row[end] == 'C') columns += std::stoi(row.substr(i + 2, end - i - 2));
        i = end;
    }
    return columns;
}

std::string GeneratedWideArt(int rows) {
    std::string left = GeneratedArt(rows, 11), right = GeneratedArt(rows, 12), art;
    size_t l = left.find("\x1b[H") + 3, r = right.find("\x1b[H") + 3;
    for (int row = 0; row < rows; row++) {
        size_t leftEnd = left.find("\r\n", l), rightEnd = right.find("\r\n", r);
        std::string first = left.substr(l, leftEnd - l);
        art += first + "\x1b[" + std::to_string(80 - ColumnsOf(first)) + "C\x1b[0m" + right.substr(r, rightEnd - r) +
               "\r\n";
        l = leftEnd + 2;
        r = rightEnd + 2;
    }
    return art;
}

std::string NumberedRows(int rows) {
    std::string file;
    for (int r = 1; r <= rows; r++) file += std::to_string(r) + "\r\n";
    return file;
}

std::string GeneratedArtOfWidth(int rows, uint16_t width, const std::string& font) {
    const char shapes[] = {'\xdb', '\xdc', '\xdf', ' '};
    std::string file;
    uint32_t seed = 1;
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < width; c++) {
            seed = seed * 1103515245 + 12345;
            file += "\x1b[" + std::to_string(30 + (seed >> 16) % 8) + ";" + std::to_string(40 + (seed >> 20) % 8) + "m";
            file += shapes[(seed >> 24) % 4];
        }
        file += "\x1b[0m\r\n";
    }
    std::string record = TypedSauceRecord("Wide", SauceCharacterData, 1 /* ANSi */, width, 0);
    record.replace(SauceTypeInfoTextOffset, font.size(), font);
    return file + record;
}
