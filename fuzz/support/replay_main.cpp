// Runs a fuzz target's checks over saved inputs, without libFuzzer: every file
// named, and every file in every directory named. The normal build replays the
// seed corpus this way, so the targets and their seeds are kept working with gcc.

#include <stdint.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void Replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

int main(int argc, char** argv) {
    int replayed = 0;
    for (int i = 1; i < argc; i++) {
        std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file()) {
                    Replay(entry.path());
                    replayed++;
                }
            }
        } else {
            Replay(path);
            replayed++;
        }
    }
    // An empty replay checks nothing: that is a failure of the setup.
    printf("%d inputs replayed\n", replayed);
    return replayed > 0 ? 0 : 1;
}
