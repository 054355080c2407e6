// The whole program, browser and viewer, over arbitrary key sequences: keys of
// every kind at any pace, on a disk with pictures tall and small, SAUCE records,
// a file that will not open, sub-directories and drives that answer or not, and
// any of a few command lines or one of arbitrary bytes. The script always ends in enough Esc keys to
// leave whatever screen the program is on, so the program must reach its exit;
// waiting for keys after the script or gliding on without end is a failure.
//
// While it runs, the browser's indices stay in the catalogue and its window,
// and the viewer's position stays between the picture's top and ScrollLimit.
// At the end no file is left open.

#include <string>
#include <vector>

#include "ansi/canvas.h"
#include "browser/browser.h"
#include "platform/sim/sim.h"
#include "support/fuzz_support.h"
#include "viewer/picture.h"
#include "tests/support/generated_art.h"
#include "tests/support/sauce_record.h"

namespace {

const char* const CommandLines[] = {
    "", " ART\\TALL.ANS", " *.ANS", " ART\\", " ART\\*.ANS", " Q:", " D:", " ART\\NONE.ANS"};

struct Picture {
    std::string Path;
    std::string Bytes;
    uint8_t Attributes;
};

// Made once: generating art for every input would cost more than running it.
const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures = [] {
        std::vector<Picture> p = {
            {"C:\\ART\\TALL.ANS", GeneratedArt(120, 7) + "\x1a" + SauceRecord("Tall", "Somebody"), 0},
            {"C:\\ART\\HUGE.ANS", GeneratedArt(300, 8), 0},
            {"C:\\ART\\SMALL.ANS", GeneratedArt(12, 9), 0},
            {"C:\\ART\\EMPTY.ANS", "", 0},
            {"C:\\ART\\BROKEN.ANS", GeneratedArt(40, 10), 0},
            {"C:\\ART\\HALF.ANS", GeneratedArt(60, 11), 0},
            {"C:\\ART\\LOCKED.ANS", GeneratedArt(30, 12) + SauceRecord("Locked", "Nobody"), 0x01},
            {"C:\\ART\\OPEN.ANS", "\x1b[1;3", 0},  // leaves a sequence open for the next picture
            {"C:\\ART\\OLD\\OLDER.ANS", GeneratedArt(26, 13), 0},
            {"D:\\ON_D.ANS", GeneratedArt(50, 14), 0},
        };
        for (int i = 0; i < 12; i++)
            p.push_back({"C:\\ART\\P" + std::to_string(i) + ".ANS", GeneratedPlainText(20 + 3 * i, i), 0});
        return p;
    }();
    return pictures;
}

void MakeDisk() {
    SimSetDrive('D', SimDrivePresent);
    for (const Picture& picture : Pictures()) SimAddFile(picture.Path, picture.Bytes, picture.Attributes);
    SimFailOpen("C:\\ART\\BROKEN.ANS", 152);
    SimFailRead("C:\\ART\\HALF.ANS", 152, 1000);
    SimAddDirectory("C:\\HIDDEN", 0x12);
    SimSetDrive('E', SimDriveNotReady);
    SimSetCurrentDirectory("C:\\ART");
}

// One key from two bytes of input: what it is, and how many frames after the
// one before it arrives.
bool ScheduleKey(FuzzBytes& input, bool& breakTyped) {
    uint8_t which = input.Byte();
    uint8_t gap = input.Byte();
    uint32_t frames = gap < 192 ? gap % 8 : gap;  // mostly quick, sometimes a long glide
    std::vector<int> key;
    switch (which % 16) {
        case 0:
            key = SimUp;
            break;
        case 1:
            key = SimDown;
            break;
        case 2:
            key = SimPgUp;
            break;
        case 3:
            key = SimPgDn;
            break;
        case 4:
            key = SimHome;
            break;
        case 5:
            key = SimEnd;
            break;
        case 6:
        case 7:
            key = {SimEnter};
            break;
        case 8:
            key = {SimSpace};
            break;
        case 9:
            key = {SimEsc};
            break;
        case 10:
            key = {0, which};
            break;  // an extended key of any scan code
        case 11:
            key = {which};
            break;  // any byte, 0 and 27 included
        case 12:
            key = {0, 0};
            break;
        case 13:
            if (which == 13 + 16 * 15) {  // Ctrl-Break, rarely
                key = {SimCtrlBreak};
                breakTyped = true;
            } else {
                key = SimDown;
            }
            break;
        default:
            key = SimPgDn;
            break;
    }
    SimKeysLater(frames, key);
    return !input.Empty();
}

void CheckBrowserIndices() {
    FUZZ_CHECK(EntryCount >= 2 && EntryCount <= 251);
    FUZZ_CHECK(TopIndex >= 0);
    FUZZ_CHECK(TopIndex <= CursorIndex && CursorIndex <= BottomIndex);
    FUZZ_CHECK(BottomIndex <= EntryCount - 1 && BottomIndex <= TopIndex + 6);
}

void CheckViewerPosition() {
    FUZZ_CHECK(ScrollPosition >= 0);
    FUZZ_CHECK(static_cast<uint32_t>(ScrollPosition) <= ScrollLimit() || MaxRow <= 25);
    FUZZ_CHECK(FrictionPhase <= 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes input(data, size);
    SimReset(input.Byte() & 1);
    MakeDisk();
    // One of the command lines above, or a command tail of the input's own bytes.
    uint8_t choice = input.Byte();
    const size_t lines = sizeof CommandLines / sizeof CommandLines[0];
    SimSetCommandLine(choice < 0x80 ? std::string(CommandLines[choice % lines]) : input.Take(choice & 0x3F));

    bool breakTyped = false;
    int keys = 0;
    while (!input.Empty() && keys < 400) {
        ScheduleKey(input, breakTyped);
        keys++;
    }
    // Enough Esc keys to leave any screen: each may be swallowed once as a key typed
    // ahead of a view, once as the key read after it, once as a scan code.
    for (int i = 0; i < 8; i++) SimKeysLater(2, {SimEsc});

    bool browsing = false;
    SimOnKeyWait([&browsing] {
        // Before the first catalogue is built the indices mean nothing yet.
        if (EntryCount != 0) browsing = true;
        if (browsing) CheckBrowserIndices();
    });
    SimOnFrame(CheckViewerPosition);
    SimRun run = SimRunProgram(2000);

    FUZZ_CHECK(run.End == SimExited);
    FUZZ_CHECK(run.ExitCode == 0 || (breakTyped && run.ExitCode == 255));
    FUZZ_CHECK(SimOpenHandles() == 0);
    return 0;
}
