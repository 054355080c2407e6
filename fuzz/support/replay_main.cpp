// Runs a fuzz target's checks over saved inputs, without libFuzzer: every file
// named, and every file in every directory named. The normal build replays the
// seed corpus this way, so the targets and their seeds are kept working with gcc.
//
// Every input gets the costly checks too, and after each one the machine is reset
// and held against a machine that never ran: the reset the targets rely on, which
// puts back only what a run can have changed, must leave nothing behind.

#include <stdint.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "platform/sim/sim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// A fresh machine of each size of video memory.
SimMachineState Fresh[2];

bool Replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    bool same = true;
    for (bool full : {false, true}) {
        SimReset(full);
        std::string difference = SimStateDifference(Fresh[full], SimCurrentState());
        if (!difference.empty()) {
            fprintf(stderr, "%s: a reset after it leaves %s unlike a fresh machine's\n", file.c_str(),
                    difference.c_str());
            same = false;
        }
    }
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    CheckEverything = true;
    for (bool full : {false, true}) {
        SimReset(full);
        Fresh[full] = SimCurrentState();
    }
    int replayed = 0;
    bool reset = true;
    for (int i = 1; i < argc; i++) {
        std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file()) {
                    reset = Replay(entry.path()) && reset;
                    replayed++;
                }
            }
        } else {
            reset = Replay(path) && reset;
            replayed++;
        }
    }
    // An empty replay checks nothing: that is a failure of the setup.
    printf("%d inputs replayed\n", replayed);
    return replayed > 0 && reset ? 0 : 1;
}
