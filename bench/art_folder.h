// A folder of real art for the benchmarks, read where it lies: every file whose
// name ends in .ANS (any case) under DRIFT_BENCH_ART, or by default the art packs
// beside the project's checkout (DRIFT_ART_PACKS, when that folder is there),
// each as the viewer reads it, up to its end-of-file mark. And the file-by-file
// figures the benchmarks give over it.
#pragma once

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ansi/interpreter.h"
#include "platform/console.h"

struct ArtFile {
    std::string Name;  // the path below the folder
    std::string Path;
    std::string Text;  // the bytes up to the first 1Ah
};

inline std::string ArtFolderPath() {
    const char* given = getenv("DRIFT_BENCH_ART");
    if (given && *given) return given;
#ifdef DRIFT_ART_PACKS
    return DRIFT_ART_PACKS;
#else
    return "";
#endif
}

inline bool EndsInAns(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return tail == ".ANS";
}

inline void ReadArtFolder(const std::string& root, const std::string& below, std::vector<ArtFile>& into) {
    DIR* dir = opendir((root + "/" + below).c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string relative = below.empty() ? name : below + "/" + name;
        std::string path = root + "/" + relative;
        struct stat facts;
        if (stat(path.c_str(), &facts) != 0) continue;
        if (S_ISDIR(facts.st_mode)) {
            ReadArtFolder(root, relative, into);
        } else if (S_ISREG(facts.st_mode) && EndsInAns(name)) {
            std::ifstream in(path, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string text = bytes.substr(0, bytes.find('\x1a'));
            if (!text.empty()) into.push_back(ArtFile{relative, path, text});
        }
    }
}

inline const std::vector<ArtFile>& ArtFolder() {
    static const std::vector<ArtFile> files = [] {
        std::vector<ArtFile> found;
        std::string root = ArtFolderPath();
        if (!root.empty()) ReadArtFolder(root, "", found);
        return found;
    }();
    return files;
}

inline size_t ArtFolderBytes() {
    size_t bytes = 0;
    for (const ArtFile& file : ArtFolder()) bytes += file.Text.size();
    return bytes;
}

// The best of several timings of work, in seconds: at least 5, for at least 2 ms.
template <typename Work>
double BestSeconds(Work work) {
    typedef std::chrono::steady_clock Clock;
    double best = 1e9, spent = 0;
    for (int run = 0; run < 5 || (spent < 2e-3 && run < 1000); run++) {
        Clock::time_point start = Clock::now();
        work();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        spent += seconds;
        if (seconds < best) best = seconds;
    }
    return best;
}

// One file's two times: the measured program's and the anchor's.
struct FileRatio {
    std::string Name;
    size_t Bytes;
    double Measured, Anchor;
    double Ratio() const { return Anchor / Measured; }
};

// The folder's ratio (the anchor's whole time over the measured one's), the median
// file's and the worst file's, as counters; every file's in DRIFT_BENCH_PER_FILE/
// name.tsv when DRIFT_BENCH_PER_FILE names a folder. A folder without art skips
// the benchmark.
inline void ReportRatios(benchmark::State& state, std::vector<FileRatio> ratios, const char* name, const char* label) {
    if (ratios.empty()) {
        state.SkipWithError(("no .ANS files in the art folder \"" + ArtFolderPath() + "\"").c_str());
        return;
    }
    double measured = 0, anchor = 0;
    for (const FileRatio& r : ratios) {
        measured += r.Measured;
        anchor += r.Anchor;
    }
    std::sort(ratios.begin(), ratios.end(),
              [](const FileRatio& a, const FileRatio& b) { return a.Ratio() < b.Ratio(); });
    state.counters["files"] = static_cast<double>(ratios.size());
    state.counters["folder_ratio"] = anchor / measured;
    state.counters["median_ratio"] = ratios[ratios.size() / 2].Ratio();
    state.counters["worst_ratio"] = ratios.front().Ratio();
    state.SetLabel("worst: " + ratios.front().Name);
    const char* perFile = getenv("DRIFT_BENCH_PER_FILE");
    if (perFile && *perFile) {
        FILE* out = fopen((std::string(perFile) + "/" + name + ".tsv").c_str(), "w");
        if (!out) return;
        fprintf(out, "# %s, worst first: ratio, bytes, measured us, anchor us, file\n", label);
        for (const FileRatio& r : ratios) {
            fprintf(out, "%.3f\t%zu\t%.1f\t%.1f\t%s\n", r.Ratio(), r.Bytes, r.Measured * 1e6, r.Anchor * 1e6,
                    r.Name.c_str());
        }
        fclose(out);
    }
}

// One picture fed from the top of the canvas as it is, in texts of 255 as
// FeedText takes them at most.
inline void FeedPicture(const std::string& bytes) {
    CurrentAttribute = 0x07;
    Interpreter.ForegroundColour = 0;
    Interpreter.BackgroundColour = 0;
    Interpreter.ColoursInUse = false;
    EndSequence();
    Interpreter.MaxRow = 0;
    CursorTo(1, 1);
    for (size_t at = 0; at < bytes.size(); at += 255) {
        size_t count = bytes.size() - at < 255 ? bytes.size() - at : 255;
        FeedText(TextRef(reinterpret_cast<const uint8_t*>(bytes.data() + at), static_cast<uint8_t>(count)));
    }
}
