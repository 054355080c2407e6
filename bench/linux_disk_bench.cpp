// Figures for the Linux program's file services on a large directory: what a
// catalogue build (a directory pass and a file pass over every entry), a SAUCE
// probe (open, length, seek, read, close) and the current directory cost.
// Run: linux_disk_benchmarks [entries]  (default 10000 files, half of them with
// long names that need aliases).

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_files.h"

namespace fs = std::filesystem;

static int Entries = 10000;
static std::string Directory;

static void CatalogueBuild(benchmark::State& state) {
    for (auto _ : state) {
        int found = 0;
        for (uint8_t mask : {AttrDirectory, AttrReadOnly}) {
            FindFirstMatch("*.*", mask);
            while (LastFindError == 0) {
                found++;
                FindNextMatch();
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["entries"] = Entries;
}

// An alias is found by naming the whole directory; another name by one pass.
static void SauceProbe(benchmark::State& state) {
    const char* name = state.range(0) ? "LONGPI~9.ANS" : "FILE9.ANS";
    uint8_t tail[128];
    for (auto _ : state) {
        FileHandle file = OpenFile(name, FileAccess::ReadWrite);
        uint32_t length = FileLength(file);
        if (length > 128) SeekTo(file, length - 128);
        ReadBytes(file, tail, 128, ShortRead::IsError);
        CloseFile(file);
        DiscardPendingIoError();
    }
}

static void CurrentDirectory(benchmark::State& state) {
    BoundedText<79> path;
    for (auto _ : state) GetCurrentDirectory(0, path);
}

BENCHMARK(CatalogueBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(SauceProbe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CurrentDirectory)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) Entries = atoi(argv[1]);
    std::string base = (fs::temp_directory_path() / "drift-benchmark-XXXXXX").string();
    if (!mkdtemp(base.data())) return 1;
    Directory = base;
    for (int i = 0; i < Entries; i++) {
        std::string name = i % 2 ? "FILE" + std::to_string(i) + ".ANS" : "Long Picture " + std::to_string(i) + ".ansi";
        std::ofstream(Directory + "/" + name) << std::string(200, 'x');
    }
    if (chdir(base.c_str()) != 0) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (chdir("/") != 0) return 1;
    fs::remove_all(Directory);
    return 0;
}
