// LoadPicture of a 255-row picture of realistic art from the simulated PC's disk:
// the text reader's blocks, the pieces, and the interpreter. And over the folder of
// real art (see art_folder.h), file by file on the full canvas: LoadPicture's time
// against FeedText's on the same canvas and the same bytes.

#include <benchmark/benchmark.h>

#include <string>

#include "ansi/interpreter.h"
#include "bench/art_folder.h"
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
    state.counters["rows"] = Interpreter.MaxRow;
    state.counters["file_bytes"] = static_cast<double>(art.size());
}

// What a picture costs to load whatever its bytes (the file opened and its record
// read, the format chosen, the last picture's cells made blank, the canvas
// opened): LoadPicture of a file of one cell.
double OpenSeconds() {
    SimReset();
    InitInterpreter();
    SimUseFullCanvas();
    SimAddFile("C:\\ONE.ANS", "A");
    return BestSeconds([&] {
        LoadPicture("ONE.ANS");
        benchmark::DoNotOptimize(Pc.VideoMemory);
    });
}

// The ratio is FeedText's time over LoadPicture's: below 1 where loading costs more.
// Besides the file's own ratio, its ratio per byte: its time less the cost of
// loading a one-cell file (open_us), as the worst file has it.
void BM_LoadPicture_ArtFolderPerFile(benchmark::State& state) {
    const std::vector<ArtFile>& files = ArtFolder();
    std::vector<FileRatio> ratios;
    double open = 0, worstPerByte = 1e9;
    for (auto _ : state) {
        ratios.clear();
        open = OpenSeconds();
        worstPerByte = 1e9;
        for (const ArtFile& file : files) {
            SimReset();
            InitInterpreter();
            SimUseFullCanvas();
            SimAddFile("C:\\PIC.ANS", file.Text);
            double load = BestSeconds([&] {
                LoadPicture("PIC.ANS");
                benchmark::DoNotOptimize(Pc.VideoMemory);
            });
            // The canvas LoadPicture opened, fed the same bytes.
            double feed = BestSeconds([&] {
                FeedPicture(file.Text);
                benchmark::DoNotOptimize(Pc.VideoMemory);
            });
            ratios.push_back(FileRatio{file.Name, file.Text.size(), load, feed});
            double perByte = feed / (load > open ? load - open : load);
            if (perByte < worstPerByte) worstPerByte = perByte;
        }
    }
    ReportRatios(state, ratios, "load_picture", "FeedText / LoadPicture");
    state.counters["open_us"] = open * 1e6;
    state.counters["worst_per_byte_ratio"] = worstPerByte;
}

}  // namespace

BENCHMARK(BM_LoadPicture_255Rows);
BENCHMARK(BM_LoadPicture_ArtFolderPerFile)->Iterations(1);
