// Writes the pictures the whole-process measurements run on, the same bytes as the
// benchmarks use: bench_pictures DIRECTORY
//   ART255.ANS  255 rows of realistic art with a SAUCE record
//   ART25.ANS   one screen of it
//   TEXT255.ANS 255 rows of plain text

#include <stdio.h>

#include <fstream>
#include <string>

#include "tests/support/generated_art.h"
#include "tests/support/sauce_record.h"

static bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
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
                   Write(directory + "/TEXT255.ANS", GeneratedPlainText(255));
    if (!written) {
        fprintf(stderr, "bench_pictures: cannot write to %s\n", directory.c_str());
        return 1;
    }
    return 0;
}
