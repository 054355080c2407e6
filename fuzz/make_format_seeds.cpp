// Writes the formats fuzz target's seeds: the small files of every format the
// tests make, each behind the byte that chooses its name.
//   make_format_seeds DIRECTORY

#include <fstream>
#include <string>

#include "tests/support/format_files.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string names[] = {".XB", ".BIN", ".ADF", ".IDF", ".TND", ".PCB"};
    for (const FormatSample& sample : FormatSamples()) {
        char choice = 6;  // the name the fuzz target gives an extension it does not know
        for (int i = 0; i < 6; i++) {
            if (sample.Name.size() > names[i].size() &&
                sample.Name.compare(sample.Name.size() - names[i].size(), names[i].size(), names[i]) == 0) {
                choice = static_cast<char>(i);
            }
        }
        std::ofstream out(std::string(argv[1]) + "/" + sample.Name, std::ios::binary);
        out << choice << sample.Bytes;
        if (!out) return 1;
    }
    return 0;
}
