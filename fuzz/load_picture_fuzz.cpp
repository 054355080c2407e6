// LoadPicture over arbitrary files, on a standard VGA, on all of video memory and
// on the full canvas at the record's width, in a small budget or in the Linux
// program's, which holds every row up to the most. Loading must end, close its file, and draw exactly what the
// loading rules give when the same bytes are cut into pieces by their plain
// restatement (tests/support/loading_rules.cpp) and fed to the interpreter
// directly: the text ends at the first 1Ah, before a SAUCE record at the end and
// the comment block it announces, at a failing read, once the picture is as tall
// as the canvas allows or the canvas's byte limit is passed; 0Ch is never fed; a
// piece ends after a space or an "m", before a line end or the end of the text,
// and at 255 kept bytes without losing any; an LF-only file reads as its CR LF
// twin; a tune ends at a line end and at the end of the text, and plays the same
// tones. The text reader reads in blocks, so the file's bytes reach it in an order
// of reads the pieces never see.

#include "ansi/interpreter.h"
#include "ansi/music.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/sim/sim.h"
#include "tests/support/loading_rules.h"
#include "viewer/picture_formats.h"
#include "viewer/text_reader.h"
#include "viewer/viewer.h"

namespace {

// A sequence left open by the picture before, which the interpreter carries over
// (a tune, which the next picture ends before it starts).
const char* const OpenSequences[] = {"", "\x1b", "\x1b[", "\x1b[12;", "\x1b[?7", "\x1b[1;200;10;", "\x1b[|T200C#16"};

// The width the file's record asks for, read as the viewer reads it, when the
// record can be read.
uint16_t RecordedWidth(const std::string& file, bool failing, size_t failAt) {
    if (file.size() <= 128) return 0;
    size_t at = file.size() - 128;
    if ((failing && at >= failAt) || file.compare(at, 5, "SAUCE") != 0) return 0;
    if (file[at + 94] != 1 || static_cast<uint8_t>(file[at + 95]) > 2) return 0;
    return static_cast<uint16_t>(static_cast<uint8_t>(file[at + 96]) | static_cast<uint8_t>(file[at + 97]) << 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    uint64_t hash = InputHash(data, size);
    bool costly = CostlyChecks(hash);
    Choices choices(hash);
    FuzzCanvas canvas = static_cast<FuzzCanvas>(choices.Below(FuzzCanvasKinds));
    const char* open = OpenSequences[choices.Below(sizeof OpenSequences / sizeof OpenSequences[0])];
    // Now and then the disk fails part-way: reads fail from a position on. The
    // reader fetches blocks, so the text ends at the first block that starts at or
    // past that position; a failing read of the record only means there is none.
    bool failing = choices.Below(4) == 0;
    size_t failAt = size ? choices.Below(static_cast<uint32_t>(size + 1)) : 0;

    StartCanvas(canvas);
    SimAddFile("C:\\PIC.ANS", file);
    if (failing) SimFailRead("C:\\PIC.ANS", 152, static_cast<uint32_t>(failAt));
    FeedText(open);
    LoadPicture("PIC.ANS");
    FUZZ_CHECK(SimOpenHandles() == 0);
    uint8_t pending = PendingIoError();
    if (!failing) FUZZ_CHECK(pending == 0);
    CheckInterpreterState();
    CheckCanvasStores(costly);
    // The rules are ANSI's: a file whose record or magic names another format is
    // the formats target's.
    if (Loader.LoadedFormat != PictureFormat::Ansi) {
        EndRun();
        return 0;
    }
    uint16_t stopRow = LoadingStopRow();
    bool musicOnM = Interpreter.MusicOnM;  // as the picture's record asked
    uint32_t byteLimit = Canvas.ByteLimit;
    static InterpreterSnapshot loaded, ruled;
    TakeInterpreterSnapshot(loaded, costly);

    StartCanvas(canvas, RecordedWidth(file, failing, failAt));
    FeedText(open);
    LoadAsTheRulesSay(file, TextEndOf(file, failing, failAt, ReaderBlockSize), stopRow, byteLimit, musicOnM);
    TakeInterpreterSnapshot(ruled, costly);
    FUZZ_CHECK(ruled == loaded);
    EndRun();
    return 0;
}
