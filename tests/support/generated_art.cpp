#include "generated_art.h"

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
