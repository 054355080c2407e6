// LoadPicture of a 255-row picture of realistic art from the simulated PC's disk:
// the text reader's blocks, the pieces, and the interpreter.

#include <benchmark/benchmark.h>

#include <string>

#include "ansi/interpreter.h"
#include "platform/sim/sim.h"
#include "shell/shell.h"
#include "tests/support/generated_art.h"
#include "viewer/viewer.h"

namespace {

void BM_LoadPicture_255Rows(benchmark::State& state) {
    std::string art = GeneratedArt(255);
    SimReset();
    InitInterpreter();
    SimAddFile("C:\\PIC.ANS", art);
    for (auto _ : state) {
        LoadPicture("PIC.ANS");
        benchmark::DoNotOptimize(Pc.VideoMemory);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * art.size()));
    state.counters["rows"] = MaxRow;
    state.counters["file_bytes"] = static_cast<double>(art.size());
}

}  // namespace

BENCHMARK(BM_LoadPicture_255Rows);
