// BuildCatalogue for 225 entries on the simulated PC's disk: 25 sub-directories
// and 200 files, which the search returns in descending order, the worst case
// for the insertion sort (every entry goes in front), and in a shuffled order.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "browser/browser.h"
#include "platform/sim/sim.h"
#include "shell/shell.h"

namespace {

void MakeDirectory(bool shuffled) {
    SimReset();
    std::vector<std::string> names;
    for (int i = 0; i < 225; i++) {
        char name[16];
        snprintf(name, sizeof name, i < 25 ? "DIR%05d" : "PIC%05d.ANS", i);
        names.push_back(name);
    }
    std::reverse(names.begin(), names.end());
    if (shuffled) std::shuffle(names.begin(), names.end(), std::mt19937(225));
    for (const std::string& name : names) {
        if (name.compare(0, 3, "DIR") == 0) {
            SimAddDirectory("C:\\ART\\" + name);
        } else {
            SimAddFile("C:\\ART\\" + name, "");
        }
    }
    SimSetCurrentDirectory("C:\\ART");
    AssignText(Browser.FileMask, "*.*");
    AssignText(StartState.Directory, "C:\\");
    Browser.LastDrive = 'C';
}

void BuildCatalogues(benchmark::State& state, bool shuffled) {
    MakeDirectory(shuffled);
    for (auto _ : state) {
        BuildCatalogue();
        benchmark::DoNotOptimize(Catalogue.Entries);
    }
    // 225 entries, "..", and the drives A: to C:.
    state.counters["entries"] = Catalogue.EntryCount;
}

void BM_BuildCatalogue_225_Descending(benchmark::State& state) { BuildCatalogues(state, false); }
void BM_BuildCatalogue_225_Shuffled(benchmark::State& state) { BuildCatalogues(state, true); }

}  // namespace

BENCHMARK(BM_BuildCatalogue_225_Descending)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildCatalogue_225_Shuffled)->Unit(benchmark::kMicrosecond);
