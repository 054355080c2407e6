// The system over the Linux program's own file services and emulated PC, with the
// scripted clock recording nothing: BuildCatalogue for 225 entries of a real
// directory and for 10,000 pictures with the Linux program's room for entries, LoadPicture of a 255-row picture from a real file, and one
// ScrollPicture frame without the retrace wait and without records of port writes.

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ansi/interpreter.h"
#include "browser/browser.h"
#include "platform/emulated/pc.h"
#include "platform/sim/scripted_clock.h"
#include "shell/shell.h"
#include "tests/support/generated_art.h"
#include "tests/support/sauce_record.h"
#include "viewer/viewer.h"

namespace fs = std::filesystem;

namespace {

const uint32_t FramesPerRun = 20000;

void BM_Host_BuildCatalogue_225(benchmark::State& state) {
    for (auto _ : state) {
        BuildCatalogue();
        benchmark::DoNotOptimize(Catalogue.Entries);
    }
    state.counters["entries"] = Catalogue.EntryCount;
}

// The directory of 10,000 pictures sits beside the 225-entry one; the catalogue
// takes every entry, as the Linux program does.
void BM_Host_BuildCatalogue_10000(benchmark::State& state) {
    if (chdir("MANY") != 0) {
        state.SkipWithError("no directory of 10,000 pictures");
        return;
    }
    SetCatalogueEntries(MostListedEntries);
    for (auto _ : state) {
        BuildCatalogue();
        benchmark::DoNotOptimize(Catalogue.Entries);
    }
    state.counters["entries"] = Catalogue.EntryCount;
    state.counters["bytes_per_entry"] = sizeof(DirEntry);
    SetCatalogueEntries(PcCatalogueEntries);
    if (chdir("..") != 0) state.SkipWithError("could not return to the bench directory");
}

// The Linux program's browser opening a folder of 10,000 pictures with long names
// (a SAUCE record at every other one): the catalogue with its long names, the
// list's order, and the first screen with its probes, until the browser waits for
// a key; then the same sorted by title, which probes every file.
void BM_Host_OpenLongNamedFolder_10000(benchmark::State& state) {
    if (chdir("LONG NAMES") != 0) {
        state.SkipWithError("no directory of 10,000 long names");
        return;
    }
    SetCatalogueEntries(MostListedEntries);
    UseHostFace(true);
    Browser.ListSort = static_cast<SortKey>(state.range(0));
    for (auto _ : state) {
        ResetScriptedClock();
        SimKeepRecords(false);
        SimCall(
            [] {
                BuildCatalogue();
                Browser.TopIndex = 0;
                Browser.CursorIndex = 0;
                RunBrowser();
            },
            1);
        benchmark::DoNotOptimize(Catalogue.Entries);
    }
    state.counters["listed"] = Browser.ListedCount;
    Browser.ListSort = SortKey::ByName;
    UseHostFace(false);
    SetCatalogueEntries(PcCatalogueEntries);
    if (chdir("..") != 0) state.SkipWithError("could not return to the bench directory");
}

void BM_Host_LoadPicture_255Rows(benchmark::State& state) {
    for (auto _ : state) {
        LoadPicture("ART255.ANS");
        benchmark::DoNotOptimize(Pc.VideoMemory);
    }
    state.counters["rows"] = Interpreter.MaxRow;
}

void BM_Host_ScrollPictureFrame(benchmark::State& state) {
    LoadPicture("ART255.ANS");
    uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetScriptedClock();
        SimKeepRecords(false);
        for (uint32_t frame = 1; frame < FramesPerRun; frame += 40) {
            SimKeys(frame, (frame / 40) % 8 < 4 ? SimPgDn : SimPgUp);
        }
        SimKeys(FramesPerRun, {SimEsc});
        Viewer.ScrollPosition = 0;
        Viewer.ScrollVelocity = 0;
        Viewer.FrictionPhase = 0;
        Viewer.LastKey = 0;
        state.ResumeTiming();
        SimCall(ScrollPicture);
        frames += SimFrame();
    }
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Host_BuildCatalogue_225)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Host_BuildCatalogue_10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Host_OpenLongNamedFolder_10000)
    ->Arg(static_cast<int64_t>(SortKey::ByName))
    ->Arg(static_cast<int64_t>(SortKey::ByTitle))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Host_LoadPicture_255Rows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Host_ScrollPictureFrame)->Unit(benchmark::kMillisecond);

// A directory of 24 sub-directories, MANY with 10,000 pictures, and 201 pictures
// of its own (ART255.ANS among them), made under the temporary
// directory for the run and removed afterwards; beside them LONG NAMES, with
// 10,000 pictures of long names.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern = (fs::temp_directory_path() / "drift-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    fs::path directory = pattern;
    for (int i = 0; i < 24; i++) fs::create_directory(directory / ("DIR" + std::to_string(i)));
    for (int i = 0; i < 200; i++) std::ofstream(directory / ("PIC" + std::to_string(i) + ".ANS")) << "picture\r\n";
    std::ofstream(directory / "ART255.ANS", std::ios::binary) << GeneratedArt(255);
    fs::create_directory(directory / "MANY");
    for (int i = 0; i < 10000; i++)
        std::ofstream(directory / "MANY" / ("P" + std::to_string(i) + ".ANS")) << "picture\r\n";
    fs::create_directory(directory / "LONG NAMES");
    for (int i = 0; i < 10000; i++) {
        std::string name = "A picture of the pack, number " + std::to_string(i) + " (final).ans";
        std::string record = i % 2 ? SauceRecord("Title " + std::to_string(i % 97), "Artist") : "";
        std::ofstream(directory / "LONG NAMES" / name, std::ios::binary) << "picture\r\n" << record;
    }
    std::string started = fs::current_path().string();
    if (chdir(directory.c_str()) != 0) return 1;

    ResetEmulatedPc(false);
    ResetScriptedClock();
    InitInterpreter();
    AssignText(Browser.FileMask, "*.*");
    AssignText(StartState.Directory, "C:\\");
    Browser.LastDrive = 'C';
    benchmark::RunSpecifiedBenchmarks();

    if (chdir(started.c_str()) != 0) return 1;
    fs::remove_all(directory);
    return 0;
}
