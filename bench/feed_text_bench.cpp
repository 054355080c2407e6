// FeedText's throughput on realistic art (generated, and the demo art's TIDES.ANS)
// and on plain text, and libvterm's on the same bytes: a terminal of 80 columns and 25 rows in 8-bit mode with its screen
// layer, which keeps the cells as drift's canvas does. And the same over a folder of
// real art read where it lies: every .ANS file under DRIFT_BENCH_ART (by default the
// art packs beside the project's checkout, when they are there), all of them
// together and file by file (the median and the worst file's ratio).

#include <benchmark/benchmark.h>

extern "C" {
#include <vterm.h>
}

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ansi/interpreter.h"
#include "platform/console.h"
#include "platform/sim/sim.h"
#include "shell/shell.h"
#include "bench/art_folder.h"
#include "tests/support/generated_art.h"

namespace {

const int PictureRows = 255;

const std::string& Art() {
    static const std::string art = GeneratedArt(PictureRows);
    return art;
}

// The project's demo picture made for gliding, up to its end-of-file mark, as the
// viewer feeds it.
const std::string& DemoArt() {
    static const std::string art = [] {
        std::ifstream in(DRIFT_ART_DIR "/TIDES.ANS", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.substr(0, bytes.find('\x1a'));
    }();
    return art;
}

const std::string& PlainText() {
    static const std::string text = GeneratedPlainText(PictureRows);
    return text;
}

void StartFeeding() {
    SimReset();
    InitInterpreter();
    ClearVideoMemory();
}

void DriftFeedText(benchmark::State& state, const std::string& bytes) {
    StartFeeding();
    for (auto _ : state) {
        FeedPicture(bytes);
        benchmark::DoNotOptimize(Pc.VideoMemory);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["rows"] = Interpreter.MaxRow;
}

struct Terminal {
    VTerm* Term;
    Terminal() : Term(vterm_new(25, 80)) {
        vterm_set_utf8(Term, 0);
        vterm_screen_reset(vterm_obtain_screen(Term), 1);
    }
    ~Terminal() { vterm_free(Term); }
    void Write(const std::string& bytes) { vterm_input_write(Term, bytes.data(), bytes.size()); }
};

void LibvtermInputWrite(benchmark::State& state, const std::string& bytes) {
    Terminal terminal;
    for (auto _ : state) {
        terminal.Write(bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_FeedText_ArtFolder(benchmark::State& state) {
    const std::vector<ArtFile>& files = ArtFolder();
    StartFeeding();
    for (auto _ : state) {
        for (const ArtFile& file : files) FeedPicture(file.Text);
        benchmark::DoNotOptimize(Pc.VideoMemory);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ArtFolderBytes()));
    state.counters["files"] = static_cast<double>(files.size());
}

void BM_Libvterm_ArtFolder(benchmark::State& state) {
    const std::vector<ArtFile>& files = ArtFolder();
    Terminal terminal;
    for (auto _ : state) {
        for (const ArtFile& file : files) terminal.Write(file.Text);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ArtFolderBytes()));
}

// File by file, the two in turn, each file's best time of several: the ratio of
// libvterm's time to FeedText's, as the median file and the worst file have it.
// DRIFT_BENCH_PER_FILE names a file that gets every file's figures.
void BM_FeedText_ArtFolderPerFile(benchmark::State& state) {
    const std::vector<ArtFile>& files = ArtFolder();
    std::vector<FileRatio> ratios;
    for (auto _ : state) {
        ratios.clear();
        StartFeeding();
        Terminal terminal;
        for (const ArtFile& file : files) {
            double drift = BestSeconds([&] {
                FeedPicture(file.Text);
                benchmark::DoNotOptimize(Pc.VideoMemory);
            });
            double vterm = BestSeconds([&] { terminal.Write(file.Text); });
            ratios.push_back(FileRatio{file.Name, file.Text.size(), drift, vterm});
        }
    }
    ReportRatios(state, ratios, "feed_text", "libvterm / FeedText");
}

void BM_FeedText_Art(benchmark::State& state) { DriftFeedText(state, Art()); }
void BM_Libvterm_Art(benchmark::State& state) { LibvtermInputWrite(state, Art()); }
void BM_FeedText_DemoArt(benchmark::State& state) { DriftFeedText(state, DemoArt()); }
void BM_Libvterm_DemoArt(benchmark::State& state) { LibvtermInputWrite(state, DemoArt()); }
void BM_FeedText_PlainText(benchmark::State& state) { DriftFeedText(state, PlainText()); }
void BM_Libvterm_PlainText(benchmark::State& state) { LibvtermInputWrite(state, PlainText()); }

}  // namespace

BENCHMARK(BM_FeedText_Art);
BENCHMARK(BM_Libvterm_Art);
BENCHMARK(BM_FeedText_DemoArt);
BENCHMARK(BM_Libvterm_DemoArt);
BENCHMARK(BM_FeedText_PlainText);
BENCHMARK(BM_Libvterm_PlainText);
BENCHMARK(BM_FeedText_ArtFolder);
BENCHMARK(BM_Libvterm_ArtFolder);
BENCHMARK(BM_FeedText_ArtFolderPerFile)->Iterations(1);
