// FeedText's throughput on realistic art (generated, and the demo art's TIDES.ANS)
// and on plain text, and libvterm's on the same bytes: a terminal of 80 columns and 25 rows in 8-bit mode with its screen
// layer, which keeps the cells as drift's canvas does.

#include <benchmark/benchmark.h>

extern "C" {
#include <vterm.h>
}

#include <fstream>
#include <iterator>
#include <string>

#include "ansi/interpreter.h"
#include "platform/console.h"
#include "platform/sim/sim.h"
#include "shell/shell.h"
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

void DriftFeedText(benchmark::State& state, const std::string& bytes) {
    SimReset();
    InitInterpreter();
    ClearVideoMemory();
    for (auto _ : state) {
        CurrentAttribute = 0x07;
        MaxRow = 0;
        CursorTo(1, 1);
        for (size_t at = 0; at < bytes.size(); at += 255) {
            size_t count = bytes.size() - at < 255 ? bytes.size() - at : 255;
            FeedText(TextRef(reinterpret_cast<const uint8_t*>(bytes.data() + at), static_cast<uint8_t>(count)));
        }
        benchmark::DoNotOptimize(Pc.VideoMemory);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["rows"] = MaxRow;
}

void LibvtermInputWrite(benchmark::State& state, const std::string& bytes) {
    VTerm* terminal = vterm_new(25, 80);
    vterm_set_utf8(terminal, 0);
    VTermScreen* screen = vterm_obtain_screen(terminal);
    vterm_screen_reset(screen, 1);
    for (auto _ : state) {
        vterm_input_write(terminal, bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    vterm_free(terminal);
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
