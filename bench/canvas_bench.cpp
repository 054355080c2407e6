// LoadPicture on the full canvas against the VGA's, on the same files from the
// simulated PC's disk: the demo art made for gliding, and generated art of 255
// rows, in 24-bit colours, and 160 columns wide (which the VGA's canvas wraps at 80,
// so both read every byte). The ratio of the two per byte is what the full canvas
// costs; a 3,000-row picture in 24-bit colours shows the full canvas on a tall file
// (the VGA's stops after 255 rows, so it is measured on the full canvas alone).

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "ansi/interpreter.h"
#include "platform/canvas.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/sim/sim.h"
#include "tests/support/generated_art.h"
#include "tests/support/sauce_record.h"
#include "viewer/viewer.h"

namespace {

std::string WithRecord(const std::string& art, uint16_t columns) {
    return art + "\x1a" + CharacterArtRecord("Benchmark", columns);
}

std::string DemoPicture() {
    std::ifstream in(DRIFT_ART_DIR "/TIDES.ANS", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void LoadOnCanvas(benchmark::State& state, CanvasKind kind, const std::string& picture) {
    SimReset();
    ChooseCanvas(kind);
    InitInterpreter();
    SimAddFile("C:\\PIC.ANS", picture);
    for (auto _ : state) {
        LoadPicture("PIC.ANS");
        benchmark::DoNotOptimize(Interpreter.MaxRow);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picture.size()));
    state.counters["rows"] = Interpreter.MaxRow;
    state.counters["columns"] = Canvas.Columns;
}

void BM_Canvas_Tides(benchmark::State& state, CanvasKind kind) { LoadOnCanvas(state, kind, DemoPicture()); }

void BM_Canvas_Art255(benchmark::State& state, CanvasKind kind) {
    LoadOnCanvas(state, kind, WithRecord(GeneratedArt(255), 80));
}

void BM_Canvas_TrueColour255(benchmark::State& state, CanvasKind kind) {
    LoadOnCanvas(state, kind, WithRecord(GeneratedTrueColourArt(255), 80));
}

void BM_Canvas_Wide160(benchmark::State& state, CanvasKind kind) {
    LoadOnCanvas(state, kind, WithRecord(GeneratedWideArt(127), 160));
}

void BM_Canvas_TrueColour3000(benchmark::State& state, CanvasKind kind) {
    LoadOnCanvas(state, kind, WithRecord(GeneratedTrueColourArt(3000), 80));
}

}  // namespace

BENCHMARK_CAPTURE(BM_Canvas_Tides, Vga, CanvasKind::VgaText);
BENCHMARK_CAPTURE(BM_Canvas_Tides, Full, CanvasKind::Full);
BENCHMARK_CAPTURE(BM_Canvas_Art255, Vga, CanvasKind::VgaText);
BENCHMARK_CAPTURE(BM_Canvas_Art255, Full, CanvasKind::Full);
BENCHMARK_CAPTURE(BM_Canvas_TrueColour255, Vga, CanvasKind::VgaText);
BENCHMARK_CAPTURE(BM_Canvas_TrueColour255, Full, CanvasKind::Full);
BENCHMARK_CAPTURE(BM_Canvas_Wide160, Vga, CanvasKind::VgaText);
BENCHMARK_CAPTURE(BM_Canvas_Wide160, Full, CanvasKind::Full);
BENCHMARK_CAPTURE(BM_Canvas_TrueColour3000, Full, CanvasKind::Full)->Unit(benchmark::kMillisecond);
