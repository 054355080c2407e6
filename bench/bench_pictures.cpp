// Writes the pictures the whole-process measurements run on, the same bytes as the
// benchmarks use: bench_pictures DIRECTORY
//   ART255.ANS   255 rows of realistic art with a SAUCE record
//   ART25.ANS    one screen of it
//   TEXT255.ANS  255 rows of plain text
//   TRUE3000.ANS 3,000 rows of 24-bit colour art, about 2 MB
//   WIDE160.ANS  100 rows of art 160 columns wide, as its record says
//   archive/     300 pictures as an art pack has them: art of 25 to 400 rows,
//                every tenth plain text, each with the record of 80-column ANSi

#include <stdio.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/sauce_record.h"
#include "tests/support/generated_art.h"
#include "tests/support/sauce_record.h"

const int ArchivePictures = 300;

static bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// The record of character art (ANSi) the given number of columns wide.
static std::string AnsiRecord(int columns) {
    std::string record = SauceRecord("Benchmark", "drift");
    record[SauceDataTypeOffset] = SauceCharacterData;
    record[SauceFileTypeOffset] = 1;  // ANSi
    record[SauceWidthOffset] = static_cast<char>(columns & 0xFF);
    record[SauceWidthOffset + 1] = static_cast<char>(columns >> 8);
    return "\x1a" + record;
}

// Blocks and shades in 24-bit colours: the foreground a new step of a gradient
// every three cells, the background every six, each row a little further on.
static std::string TrueColourArt(int rows) {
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

// Two rows of generated art side by side, the second from column 81 on.
static std::string WideArt(int rows) {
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

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: bench_pictures DIRECTORY\n");
        return 2;
    }
    std::string directory = argv[1];
    std::string sauce = "\x1a" + SauceRecord("Benchmark", "drift");
    bool written = Write(directory + "/ART255.ANS", GeneratedArt(255) + sauce) &&
                   Write(directory + "/ART25.ANS", GeneratedArt(25) + sauce) &&
                   Write(directory + "/TEXT255.ANS", GeneratedPlainText(255)) &&
                   Write(directory + "/TRUE3000.ANS", TrueColourArt(3000) + AnsiRecord(80)) &&
                   Write(directory + "/WIDE160.ANS", WideArt(100) + AnsiRecord(160));
    std::string archive = directory + "/archive";
    mkdir(archive.c_str(), 0777);
    for (int i = 0; written && i < ArchivePictures; i++) {
        int rows = 25 + static_cast<int>((i * 7919u) % 376);
        std::string picture = i % 10 == 9 ? GeneratedPlainText(rows, i + 1) : GeneratedArt(rows, i + 1);
        char name[32];
        snprintf(name, sizeof name, "/PIC%03d.ANS", i);
        written = Write(archive + name, picture + AnsiRecord(80));
    }
    if (!written) {
        fprintf(stderr, "bench_pictures: cannot write to %s\n", directory.c_str());
        return 1;
    }
    return 0;
}
