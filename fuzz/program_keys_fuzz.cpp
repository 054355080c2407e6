// The whole program, browser and viewer, over arbitrary key sequences: keys of
// every kind at any pace, on a disk with pictures tall and small, wide and narrow,
// in 24-bit colour, SAUCE records that ask for widths and looks, a file that will
// not open, sub-directories and drives that answer or not, and any of a few
// command lines or one of arbitrary bytes. Pictures go on a standard VGA's 32 KB,
// on all 64 KB of video memory, or, for half the inputs, on the full canvas the
// Linux program draws on, seen through views of a window's and of terminals'
// sizes. The script always ends in enough Esc keys to leave whatever screen the
// program is on, so the program must reach its exit; waiting for keys after the
// script or gliding on without end is a failure.
//
// While it runs, the browser's indices stay in the catalogue and its window, and
// the viewer's position stays between the picture's top and ScrollLimit, and
// between its left edge and SidewaysLimit. At the end no file is left open, but
// after a Ctrl-Break.
//
// The pictures are tall in rows and small in bytes: what the viewer and the
// browser do with a picture depends on its rows, its width and its record, while
// what the interpreter makes of art is the other targets' part, so every view
// costs little more than its glide.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ansi/interpreter.h"
#include "browser/browser.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/keyboard.h"
#include "platform/sim/sim.h"
#include "tests/support/generated_art.h"
#include "tests/support/sauce_record.h"
#include "viewer/viewer.h"

namespace {

const char* const CommandLines[] = {
    "", " ART\\TALL.ANS", " *.ANS", " ART\\", " ART\\*.ANS", " Q:", " D:", " ART\\NONE.ANS", " ART\\WIDE.ANS"};

// The displays a full canvas is seen through: the window's 80 x 25, and terminals
// large and small.
struct View {
    uint16_t Columns, Rows;
};
const View Views[] = {{80, 25}, {80, 24}, {132, 50}, {100, 40}, {40, 12}, {200, 60}, {10, 3}, {1000, 100}};

// The bytes the full canvas may take: the Linux program's, or so few that the row
// limit stops a picture early.
const uint32_t Budgets[] = {64UL << 20, 64UL << 20, 64UL << 20, 256 * 1024};

// rows rows of a few cells each, the colour changing from row to row.
std::string Rows(int rows, const std::string& mark = "#") {
    std::string text;
    for (int row = 1; row <= rows; row++) {
        text += "\x1b[" + std::to_string(30 + row % 8) + "m" + mark + std::to_string(row) + "\r\n";
    }
    return text;
}

// The same with 24-bit colours, foreground and background, and a cell far to the
// right in every fourth row.
std::string ColourRows(int rows, int far) {
    std::string text;
    for (int row = 1; row <= rows; row++) {
        text += "\x1b[1;" + std::to_string(row * 7 % 256) + ";40;200t\x1b[0;10;" + std::to_string(row % 256) + ";90t*";
        if (row % 4 == 0) text += "\x1b[" + std::to_string(far) + "C|";
        text += "\x1b[0m\r\n";
    }
    return text;
}

struct Picture {
    std::string Path;
    std::shared_ptr<const std::string> Bytes;
    uint8_t Attributes;
};

// Made once, and shared by every run's disk: making the pictures, or copying
// them, for every input would cost more than running it.
const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures = [] {
        std::vector<std::pair<std::string, std::string>> files = {
            {"C:\\ART\\TALL.ANS", Rows(120) + "\x1a" + SauceRecord("Tall", "Somebody")},
            {"C:\\ART\\HUGE.ANS", Rows(300)},  // past the VGA's 255 rows and the small budget's limit
            {"C:\\ART\\SMALL.ANS", GeneratedArt(12, 9)},
            {"C:\\ART\\EMPTY.ANS", ""},
            {"C:\\ART\\BROKEN.ANS", Rows(40)},
            {"C:\\ART\\HALF.ANS", Rows(60)},
            {"C:\\ART\\LOCKED.ANS", Rows(30) + SauceRecord("Locked", "Nobody")},
            {"C:\\ART\\OPEN.ANS", "\x1b[1;3"},  // leaves a sequence open for the next picture
            {"C:\\ART\\OLD\\OLDER.ANS", Rows(26)},
            {"D:\\ON_D.ANS", Rows(50)},
            // Wider than most views, in 8-pixel cells with bright backgrounds.
            {"C:\\ART\\WIDE.ANS", ColourRows(40, 150) + CharacterArtRecord("Wide", 160, 8, true)},
            // As wide as a canvas gets, in 24-bit colour, as tall as a screen.
            {"C:\\ART\\BROAD.ANS", ColourRows(25, 990) + CharacterArtRecord("Broad", 1000, 9)},
            // Rows wrapped at 40 columns on the full canvas, at 80 on a VGA.
            {"C:\\ART\\NARROW.ANS", Rows(30, std::string(55, 'n')) + CharacterArtRecord("Narrow", 40)},
            // A width past the most a canvas takes: 80 columns, shown stretched.
            {"C:\\ART\\ABSURD.ANS", Rows(35) + CharacterArtRecord("Absurd", 65535, 0, false, true)},
        };
        for (int i = 0; i < 12; i++) {
            files.push_back({"C:\\ART\\P" + std::to_string(i) + ".ANS", Rows(20 + 3 * i, "line ")});
        }
        std::vector<Picture> p;
        for (const auto& file : files) {
            uint8_t attributes = file.first == "C:\\ART\\LOCKED.ANS" ? 0x01 : 0;
            p.push_back({file.first, std::make_shared<const std::string>(file.second), attributes});
        }
        return p;
    }();
    return pictures;
}

void MakeDisk() {
    SimSetDrive('D', SimDrivePresent);
    for (const Picture& picture : Pictures()) SimAddFile(picture.Path, picture.Bytes, picture.Attributes);
    SimFailOpen("C:\\ART\\BROKEN.ANS", 152);
    SimFailRead("C:\\ART\\HALF.ANS", 152, 300);
    SimAddDirectory("C:\\HIDDEN", 0x12);
    SimSetDrive('E', SimDriveNotReady);
    SimSetCurrentDirectory("C:\\ART");
}

// The machine from the input's first byte: a standard VGA, all 64 KB of video
// memory, or the full canvas through one of the views and in one of the budgets.
// The disk is made by the first run and marked; the program only reads it, so
// every later run rewinds it to the mark, and on the costly sample checks that it
// is the disk first made.
void ChooseMachine(uint8_t choice, bool costly) {
    static std::string made;
    bool full = (choice & 2) != 0;
    if (SimResetToMarkedDisks(full || (choice & 1) != 0)) {
        if (costly) FUZZ_CHECK(SimDiskState() == made);
    } else {
        MakeDisk();
        SimMarkDisks();
        made = SimDiskState();
    }
    if (!full) return;
    const View& view = Views[(choice >> 2) % (sizeof Views / sizeof Views[0])];
    SimUseFullCanvas(view.Columns, view.Rows, Budgets[(choice >> 5) % (sizeof Budgets / sizeof Budgets[0])]);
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
                key = SimPgDn;
            }
            break;
        case 14:
            key = {0, ScanLeft};
            break;
        default:
            key = {0, ScanRight};
            break;
    }
    SimKeysLater(frames, key);
    return !input.Empty();
}

void CheckBrowserIndices() {
    FUZZ_CHECK(Catalogue.EntryCount >= 2 && Catalogue.EntryCount <= 251);
    FUZZ_CHECK(Browser.TopIndex >= 0);
    FUZZ_CHECK(Browser.TopIndex <= Browser.CursorIndex && Browser.CursorIndex <= Browser.BottomIndex);
    FUZZ_CHECK(Browser.BottomIndex <= Catalogue.EntryCount - 1 && Browser.BottomIndex <= Browser.TopIndex + 6);
}

// Between two frames of a glide, and whenever else the display's retrace is
// polled: within the limits of the picture last loaded.
void CheckViewerPosition() {
    FUZZ_CHECK(Viewer.ScrollPosition >= 0);
    FUZZ_CHECK(static_cast<uint32_t>(Viewer.ScrollPosition) <= ScrollLimit());
    FUZZ_CHECK(Viewer.SidewaysPosition >= 0);
    FUZZ_CHECK(static_cast<uint32_t>(Viewer.SidewaysPosition) <= SidewaysLimit());
    FUZZ_CHECK(Viewer.FrictionPhase <= 2);
    FUZZ_CHECK(Canvas.ViewColumns >= 1 && Canvas.ViewColumns <= Canvas.Columns);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes input(data, size);
    ChooseMachine(input.Byte(), CostlyChecks(InputHash(data, size)));
    // Nothing reads the port writes here: recording them all through a long glide
    // would cost more than the glide.
    SimKeepRecords(false);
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
        if (Catalogue.EntryCount != 0) browsing = true;
        if (browsing) CheckBrowserIndices();
    });
    SimOnFrame(CheckViewerPosition);
    SimRun run = SimRunProgram(2000);

    FUZZ_CHECK(run.End == SimExited);
    FUZZ_CHECK(run.ExitCode == 0 || (breakTyped && run.ExitCode == 255));
    // Ctrl-Break ends the program from wherever it is, a picture perhaps half read:
    // DOS closes a process's files when it ends, as the kernel does on Linux, so
    // only then may the picture's file still be open here.
    FUZZ_CHECK(SimOpenHandles() == 0 || (breakTyped && run.ExitCode == 255));
    EndRun(KeepTheDisk);
    return 0;
}
