// The loaders of every format over arbitrary files: the input's first byte
// chooses the file's name (and so, where neither record nor magic decides, its
// format), the rest is the file. On every canvas, a load must end, close its
// file, store nothing past what the canvas holds and, for the loaders that fill
// cells directly, draw no row past the canvas's row limit.

#include "ansi/interpreter.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/dos_files.h"
#include "platform/sim/sim.h"
#include "viewer/picture_formats.h"
#include "viewer/viewer.h"

namespace {

const char* const Names[] = {"PIC.XB", "PIC.BIN", "PIC.ADF", "PIC.IDF", "PIC.TND", "PIC.PCB", "PIC.ANS", "PIC"};
const uint8_t NameCount = sizeof Names / sizeof Names[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string name = Names[data[0] % NameCount];
    std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    uint64_t hash = InputHash(data, size);
    bool costly = CostlyChecks(hash);
    Choices choices(hash);
    StartCanvas(static_cast<FuzzCanvas>(choices.Below(FuzzCanvasKinds)));
    SimAddFile("C:\\" + name, file);
    LoadPicture(name.c_str());
    FUZZ_CHECK(SimOpenHandles() == 0);
    FUZZ_CHECK(PendingIoError() == 0);
    FUZZ_CHECK(Loader.LoadedFormat <= PictureFormat::NotArt);
    FUZZ_CHECK(Loader.PictureNotice.Length <= 80);
    if (Loader.LoadedFormat != PictureFormat::Ansi && Loader.LoadedFormat != PictureFormat::PcBoard)
        FUZZ_CHECK(Interpreter.MaxRow <= Canvas.RowLimit);
    CheckInterpreterState();
    CheckCanvasStores(costly);
    EndRun();
    return 0;
}
