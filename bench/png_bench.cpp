// The PNG's compression, the larger part of drift-render's work: the lines of a
// picture as drift-render draws and filters them (palette indices, unfiltered),
// compressed by libdeflate at its fastest level (what drift-render uses for an
// image of up to 16 MB of lines), by zlib at its fastest (what it streams larger
// images through) and by zlib at its default level (what libpng used before). Also
// the drawing itself: the picture's cells into palette indices.

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "ansi/interpreter.h"
#include "platform/canvas.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/sim/sim.h"
#include "platform/vga_text/text_screen.h"
#include "shell/shell.h"
#include "tests/support/generated_art.h"
#include "viewer/viewer.h"

namespace {

struct DrawnPicture {
    CanvasView View;  // of the cells and colours copied out of the canvas
    std::vector<uint8_t> Cells;
    std::vector<uint32_t> Colours;
    CanvasPalette Palette;
    VgaFont Font;
    std::vector<uint8_t> Indices;
    std::vector<uint8_t> Filtered;  // the PNG's lines: filter byte 0, then 4 or 1 bits a pixel
    bool Ready = false;
};

// The picture loaded into the simulated PC's full canvas and drawn in 8-dot
// cells, as drift-render draws it.
DrawnPicture& Drawn(const std::string& bytes) {
    static std::vector<std::pair<std::string, DrawnPicture*>> drawn;
    for (auto& entry : drawn) {
        if (entry.first == bytes) return *entry.second;
    }
    DrawnPicture* picture = new DrawnPicture;
    drawn.push_back({bytes, picture});
    std::string error;
    if (!LoadVgaFont(8, picture->Font, error)) return *picture;
    SimReset();
    ChooseCanvas(CanvasKind::Full);
    InitInterpreter();
    ClearVideoMemory();
    SimAddFile("C:\\PIC.ANS", bytes);
    LoadPicture("PIC.ANS");
    uint32_t held = ShownRows() * Canvas.Columns * 2;
    picture->Cells.assign(CanvasCells, CanvasCells + held);
    if (Interpreter.ColoursInUse) picture->Colours.assign(CanvasColourCells, CanvasColourCells + held);
    CanvasView& view = picture->View;
    view = {};
    view.Cells = picture->Cells.data();
    view.Colours = Interpreter.ColoursInUse ? picture->Colours.data() : nullptr;
    view.RowCells = view.RowWidth = view.Columns = Canvas.Columns;
    view.OffsetMask = 0xFFFFFFFF;
    view.HeldBytes = held;
    view.Rows = ShownRows();
    view.BlinkVisible = true;
    if (!FindCanvasPalette(view, picture->Font, picture->Palette)) return *picture;
    uint32_t width = ViewWidth(view, picture->Font), height = ViewHeight(view, picture->Font);
    picture->Indices.resize(static_cast<size_t>(width) * height);
    DrawCanvasIndexed(view, picture->Font, picture->Palette, picture->Indices.data(), width);
    int bits = picture->Palette.Count <= 2 ? 1 : 4;
    size_t lineBytes = (width * bits + 7) / 8;
    for (uint32_t y = 0; y < height; y++) {
        picture->Filtered.push_back(0);
        for (size_t b = 0; b < lineBytes; b++) {
            uint8_t byte = 0;
            for (int k = 0; k < 8 / bits; k++) {
                size_t x = b * (8 / bits) + k;
                byte = static_cast<uint8_t>(byte << bits | (x < width ? picture->Indices[y * width + x] : 0));
            }
            picture->Filtered.push_back(byte);
        }
    }
    picture->Ready = true;
    return *picture;
}

const std::string& Art255() {
    static const std::string art = GeneratedArt(255);
    return art;
}

const std::string& Text255() {
    static const std::string text = GeneratedPlainText(255);
    return text;
}

void Report(benchmark::State& state, const DrawnPicture& picture, size_t compressed) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picture.Filtered.size()));
    state.counters["line_bytes"] = static_cast<double>(picture.Filtered.size());
    state.counters["compressed_bytes"] = static_cast<double>(compressed);
}

void Libdeflate(benchmark::State& state, const std::string& bytes) {
    DrawnPicture& picture = Drawn(bytes);
    if (!picture.Ready) return state.SkipWithError("the VGA font is not installed");
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
    std::vector<uint8_t> out(libdeflate_zlib_compress_bound(compressor, picture.Filtered.size()));
    size_t size = 0;
    for (auto _ : state) {
        size = libdeflate_zlib_compress(compressor, picture.Filtered.data(), picture.Filtered.size(), out.data(),
                                        out.size());
        benchmark::DoNotOptimize(size);
    }
    libdeflate_free_compressor(compressor);
    Report(state, picture, size);
}

void Zlib(benchmark::State& state, const std::string& bytes, int level) {
    DrawnPicture& picture = Drawn(bytes);
    if (!picture.Ready) return state.SkipWithError("the VGA font is not installed");
    std::vector<uint8_t> out(compressBound(picture.Filtered.size()));
    size_t size = 0;
    for (auto _ : state) {
        uLongf length = out.size();
        compress2(out.data(), &length, picture.Filtered.data(), picture.Filtered.size(), level);
        size = length;
        benchmark::DoNotOptimize(size);
    }
    Report(state, picture, size);
}

void BM_Deflate_Art255_Libdeflate1(benchmark::State& state) { Libdeflate(state, Art255()); }
void BM_Deflate_Art255_Zlib1(benchmark::State& state) { Zlib(state, Art255(), 1); }
void BM_Deflate_Art255_Zlib6(benchmark::State& state) { Zlib(state, Art255(), 6); }
void BM_Deflate_Text255_Libdeflate1(benchmark::State& state) { Libdeflate(state, Text255()); }
void BM_Deflate_Text255_Zlib1(benchmark::State& state) { Zlib(state, Text255(), 1); }
void BM_Deflate_Text255_Zlib6(benchmark::State& state) { Zlib(state, Text255(), 6); }

void BM_DrawIndexed_Art255(benchmark::State& state) {
    DrawnPicture& picture = Drawn(Art255());
    if (!picture.Ready) return state.SkipWithError("the VGA font is not installed");
    uint32_t width = ViewWidth(picture.View, picture.Font);
    for (auto _ : state) {
        DrawCanvasIndexed(picture.View, picture.Font, picture.Palette, picture.Indices.data(), width);
        benchmark::DoNotOptimize(picture.Indices.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * picture.Indices.size()));
}

}  // namespace

BENCHMARK(BM_Deflate_Art255_Libdeflate1);
BENCHMARK(BM_Deflate_Art255_Zlib1);
BENCHMARK(BM_Deflate_Art255_Zlib6);
BENCHMARK(BM_Deflate_Text255_Libdeflate1);
BENCHMARK(BM_Deflate_Text255_Zlib1);
BENCHMARK(BM_Deflate_Text255_Zlib6);
BENCHMARK(BM_DrawIndexed_Art255);
