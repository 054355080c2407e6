// LoadPicture of a 255-row picture of realistic art from the simulated PC's disk:
// the text reader's blocks, the pieces, and the interpreter; what a picture costs
// whatever its bytes. And over the folder of real art (see art_folder.h), file by
// file on the full canvas: LoadPicture's time against FeedText's on the same
// canvas and the same bytes, per byte and of the whole file.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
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

// A picture's fixed cost (the file opened and its record read, the format chosen,
// the last picture's cells made blank, the canvas opened), looped alone: the
// LoadPicture of a file of one cell.
void BM_LoadPicture_OneCell(benchmark::State& state) {
    SimReset();
    InitInterpreter();
    SimUseFullCanvas();
    SimAddFile("C:\\ONE.ANS", "A");
    for (auto _ : state) {
        LoadPicture("ONE.ANS");
        benchmark::DoNotOptimize(Pc.VideoMemory);
    }
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

double LoadSeconds(const char* name) {
    return BestSeconds([&] {
        LoadPicture(name);
        benchmark::DoNotOptimize(Pc.VideoMemory);
    });
}

double FeedSeconds(const std::string& text) {
    return BestSeconds([&] {
        FeedPicture(text);
        benchmark::DoNotOptimize(Pc.VideoMemory);
    });
}

// Every file loaded as it lies, its record and all, and its text (the bytes up to
// the 1Ah) fed to the canvas LoadPicture opened for it. Per byte, as the aim has
// it, each side's fixed cost is taken out: LoadPicture's is the same file with
// one cell for its text (so its record, canvas and format are the file's own),
// FeedText's the same one cell fed. The ratios are FeedText's time over
// LoadPicture's, per byte (folder_ratio, median_ratio, worst_ratio and the
// table) and of whole files (whole_*). fixed_us: the median file's fixed cost.
void BM_LoadPicture_ArtFolderPerFile(benchmark::State& state) {
    const std::vector<ArtFile>& files = ArtFolder();
    std::vector<FileRatio> perByte, whole;
    std::vector<double> fixed;
    const std::string oneCell = "A";
    for (auto _ : state) {
        perByte.clear();
        whole.clear();
        fixed.clear();
        for (const ArtFile& file : files) {
            std::string bytes = FileBytes(file.Path);
            SimReset();
            InitInterpreter();
            SimUseFullCanvas();
            SimAddFile("C:\\PIC.ANS", bytes);
            SimAddFile("C:\\ONE.ANS", oneCell + bytes.substr(file.Text.size()));
            double loadFixed = LoadSeconds("ONE.ANS");
            double feedFixed = FeedSeconds(oneCell);
            double load = LoadSeconds("PIC.ANS");
            double feed = FeedSeconds(file.Text);
            whole.push_back(FileRatio{file.Name, file.Text.size(), load, feed});
            perByte.push_back(FileRatio{file.Name, file.Text.size(), std::max(load - loadFixed, 1e-9),
                                        std::max(feed - feedFixed, 1e-9)});
            fixed.push_back(loadFixed);
        }
    }
    ReportRatios(state, perByte, "load_picture", "FeedText / LoadPicture per byte");
    if (whole.empty()) return;
    double load = 0, feed = 0, worst = 1e9;
    for (const FileRatio& r : whole) {
        load += r.Measured;
        feed += r.Anchor;
        worst = std::min(worst, r.Ratio());
    }
    std::sort(fixed.begin(), fixed.end());
    state.counters["whole_folder_ratio"] = feed / load;
    state.counters["whole_worst_ratio"] = worst;
    state.counters["fixed_us"] = fixed[fixed.size() / 2] * 1e6;
}

}  // namespace

BENCHMARK(BM_LoadPicture_255Rows);
BENCHMARK(BM_LoadPicture_OneCell);
BENCHMARK(BM_LoadPicture_ArtFolderPerFile)->Iterations(1);
