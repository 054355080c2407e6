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

#include "tests/support/generated_art.h"
#include "tests/support/sauce_record.h"

const int ArchivePictures = 300;

static bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// The record of character art (ANSi) the given number of columns wide, after its 1Ah.
static std::string AnsiRecord(int columns) {
    return "\x1a" + CharacterArtRecord("Benchmark", static_cast<uint16_t>(columns));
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
                   Write(directory + "/TRUE3000.ANS", GeneratedTrueColourArt(3000) + AnsiRecord(80)) &&
                   Write(directory + "/WIDE160.ANS", GeneratedWideArt(100) + AnsiRecord(160));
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
