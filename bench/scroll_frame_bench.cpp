// One frame of ScrollPicture without the wait for the retrace. The simulated PC
// ends the retrace wait at the first and second poll of 3DAh, so a run of frames
// on it measures the frame's own work: SetScrollOrigin's three CRT controller
// writes, the keyboard poll, the key rules, friction and bounce. The simulated
// PC also records every port write; BM_SetScrollOrigin measures SetScrollOrigin
// alone, so that the rest of the frame can be told apart from it.

#include <benchmark/benchmark.h>

#include <string>

#include "ansi/interpreter.h"
#include "platform/sim/sim.h"
#include "shell/shell.h"
#include "tests/support/generated_art.h"
#include "viewer/viewer.h"

namespace {

const uint32_t FramesPerRun = 20000;

// A 255-row picture loaded, the view at its top and at rest.
void PrepareView() {
    SimReset();
    InitInterpreter();
    SimAddFile("C:\\PIC.ANS", GeneratedArt(255));
    LoadPicture("PIC.ANS");
    Viewer.ScrollPosition = 0;
    Viewer.ScrollVelocity = 0;
    Viewer.FrictionPhase = 0;
    Viewer.LastKey = 0;
}

void BM_ScrollPictureFrame(benchmark::State& state) {
    uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PrepareView();
        // Glides down and up again, bouncing at both ends, as a user reading does.
        for (uint32_t frame = 1; frame < FramesPerRun; frame += 40)
            SimKeys(frame, (frame / 40) % 8 < 4 ? SimPgDn : SimPgUp);
        SimKeys(FramesPerRun, {SimEsc});
        state.ResumeTiming();
        SimRun run = SimCall(ScrollPicture);
        frames += run.Frames;
    }
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SetScrollOrigin(benchmark::State& state) {
    uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PrepareView();
        state.ResumeTiming();
        SimCall(
            [] {
                for (uint32_t frame = 0; frame < FramesPerRun; frame++)
                    SetScrollOrigin(static_cast<uint16_t>(frame % 3700));
            },
            FramesPerRun + 1);
        frames += FramesPerRun;
    }
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_ScrollPictureFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetScrollOrigin)->Unit(benchmark::kMillisecond);
