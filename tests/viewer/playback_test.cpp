// Playback on the simulated PC's scripted clock (70 frames a second): the bytes a
// frame shows at each speed, ten bit times a byte, the mean over a long picture,
// skipping, pausing, leaving, cycling the speed, and the ANSiMation rule.

#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/program.h"
#include "shell/shell.h"
#include "tests/support/generated_art.h"
#include "tests/support/system_test.h"
#include "viewer/picture_formats.h"
#include "viewer/viewer.h"

namespace {

// The clock at the start of frame f, as the scripted clock counts it.
uint32_t FrameMs(uint32_t frame) { return static_cast<uint32_t>(uint64_t{frame} * 1000 / SimFramesPerSecond); }

// The bytes a playback at bitsPerSecond has shown once ms have passed.
uint32_t DueBytes(uint32_t ms, uint32_t bitsPerSecond) {
    return static_cast<uint32_t>(uint64_t{ms} * (bitsPerSecond / 10) / 1000);
}

class Playing : public SystemTest {
  protected:
    // Cells of the first rows of the canvas that hold a character: the bytes shown
    // of a file of letters without line ends.
    static uint32_t CellsShown(int rows) {
        uint32_t cells = 0;
        for (int row = 1; row <= rows; row++) {
            for (int column = 1; column <= 80; column++) cells += SimCanvasChar(column, row) != 0;
        }
        return cells;
    }

    // Views the file at the start speed, recording at each frame the cells of the
    // first rows shown and the speed playing.
    SimRun View(const std::string& file, uint32_t bitsPerSecond, int rows) {
        SimAddFile("C:\\PIC.ANS", file);
        StartState.BitsPerSecond = bitsPerSecond;
        Shown.clear();
        Speeds.clear();
        SimOnFrame([this, rows] {
            // Frames come one by one while it plays; a wait for a key skips some.
            Shown.resize(SimFrame(), uint32_t{Unseen});
            Speeds.resize(SimFrame(), uint32_t{Unseen});
            Corner.resize(SimFrame(), 0);
            Shown.back() = CellsShown(rows);
            Speeds.back() = PlaybackBitsPerSecond();
            Corner.back() = SimCanvasChar(80, 10);
        });
        return SimCall([] { ViewPicture("PIC.ANS"); });
    }

    static constexpr uint32_t Unseen = 0xFFFFFFFF;  // a frame skipped while waiting for a key
    std::vector<uint32_t> Shown;                    // at the start of frame f + 1
    std::vector<uint32_t> Speeds;                   // the same
    std::vector<uint8_t> Corner;                    // the character of column 80, row 10
};

// Each frame shows the bytes due by the frame before it, a byte for ten bit
// times, until the whole file is there.
TEST_F(Playing, ShowsTheBytesDueAtEachFrameForEachSpeed) {
    const struct {
        uint32_t BitsPerSecond;
        uint32_t Bytes;
    } cases[] = {{300, 90}, {2400, 700}, {14400, 1500}, {115200, 6000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.BitsPerSecond);
        SetUp();
        uint32_t frames = c.Bytes * 10 * SimFramesPerSecond / c.BitsPerSecond + 3;
        SimKeys(frames + 5, {SimEsc});
        View(Repeat('x', c.Bytes), c.BitsPerSecond, 80);
        ASSERT_GT(Shown.size(), frames);
        for (uint32_t f = 1; f <= frames; f++) {
            if (Shown[f - 1] == Unseen) continue;
            uint32_t due = DueBytes(FrameMs(f - 1), c.BitsPerSecond);
            ASSERT_EQ(Shown[f - 1], due < c.Bytes ? due : c.Bytes) << "frame " << f;
        }
        EXPECT_EQ(Speeds[1], c.BitsPerSecond);
        EXPECT_EQ(CellsShown(80), c.Bytes);
        EXPECT_EQ(Speeds.back(), 0u);  // all shown: no longer playing
    }
}

// 24,000 bytes at 2400 bits a second take 100 s by the machine's clock: the
// last cell of 300 lines of 78 letters shows within the frame after it is due.
TEST_F(Playing, TakesTheMachinesClockTimeOfItsBytesInTheMean) {
    SimUseFullCanvas();
    std::string file;
    for (int row = 0; row < 300; row++) file += Repeat('x', 78) + "\r\n";
    ASSERT_EQ(file.size(), 24000u);
    SimAddFile("C:\\PIC.ANS", file);
    StartState.BitsPerSecond = 2400;
    uint32_t lastShown = 0;
    SimOnFrame([&] {
        if (lastShown == 0 && SimCanvasChar(78, 300) == 'x') lastShown = SimFrame();
    });
    SimKeys(7100, {SimEsc});
    SimCall([] { ViewPicture("PIC.ANS"); });
    // The last letter is byte 23,998: due at 99.992 s, the start of frame 7000.
    EXPECT_EQ(lastShown, 7001u);
    EXPECT_NEAR(FrameMs(lastShown) / 1000.0, 100.0, 1.0);
}

// The picture played, skipped or loaded at once is the same picture, and the view
// follows the cursor down while it plays.
TEST_F(Playing, DrawsThePictureItLoadsAtOnceAndFollowsTheCursor) {
    std::string art = GeneratedArt(60);
    SimAddFile("C:\\PIC.ANS", art);
    LoadPicture("PIC.ANS");
    std::string atOnce(reinterpret_cast<const char*>(Pc.VideoMemory), 160 * 60);
    uint16_t rows = Interpreter.MaxRow;

    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "played");
        SetUp();
        uint32_t frames = static_cast<uint32_t>(art.size()) * 10 * SimFramesPerSecond / 115200 + 3;
        if (skip) SimKeys(5, {SimEnter});
        SimKeys(frames + 10, {SimEsc});
        std::vector<uint32_t> tops;
        SimOnFrame([&] { tops.push_back(DisplayStartCell() / 80); });
        StartState.BitsPerSecond = 115200;
        SimAddFile("C:\\PIC.ANS", art);
        SimCall([] { ViewPicture("PIC.ANS"); });
        EXPECT_EQ(Interpreter.MaxRow, rows);
        // Video memory as it stood when the view ended, before the display went back.
        // The cells are the same whichever way they came.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(Pc.VideoMemory), 160 * 60), atOnce);
        // The view on the cursor's rows, ending on the picture's last ones.
        EXPECT_EQ(tops[frames + 5], 35u);
        if (!skip) {
            for (size_t f = 1; f < frames; f++) ASSERT_GE(tops[f], tops[f - 1]);
            EXPECT_GT(tops[frames / 2], 0u);
            EXPECT_LT(tops[frames / 2], 35u);
        }
    }
}

// Space stops the bytes until the next Space; they go on from where they were.
TEST_F(Playing, PausesAndResumesOnSpace) {
    SimKeys(20, {SimSpace});
    SimKeys(60, {SimSpace});
    SimKeys(200, {SimEsc});
    View(Repeat('x', 1000), 2400, 80);
    ASSERT_GT(Shown.size(), 150u);
    uint32_t paused = DueBytes(FrameMs(19), 2400);  // shown by frame 20, whose Space pauses
    for (int f = 20; f <= 60; f++) EXPECT_EQ(Shown[f], paused) << "frame " << f + 1;
    // Resumed at frame 60's clock: the bytes come on from there.
    EXPECT_EQ(Shown[120], paused + DueBytes(FrameMs(120) - FrameMs(60), 2400));
}

// Keys typed while it plays are taken one by one in order: S changes the speed
// from the bytes shown on, and Esc ends the view at once, the rest unread.
TEST_F(Playing, TakesKeysInOrderAndEndsAtOnceOnEsc) {
    SimKeys(0, {'s'});
    SimKeys(30, {'S'});
    SimKeys(50, {SimEsc});
    SimRun run = View(Repeat('x', 5000), 300, 80);
    EXPECT_EQ(run.End, SimExited);
    EXPECT_LE(run.Frames, 52u);
    EXPECT_EQ(Speeds[10], 1200u);  // S before the view began: 300 to 1200
    EXPECT_EQ(Speeds[40], 2400u);
    EXPECT_LT(Shown.back(), 5000u);
    // Within a frame's bytes at each speed of what their times give.
    EXPECT_NEAR(Shown.back(), DueBytes(FrameMs(30), 1200) + DueBytes(FrameMs(50) - FrameMs(30), 2400), 6);
    EXPECT_EQ(Playback.Speed, 2400u);  // kept for the next picture
}

// ] and [ while it plays end the view at once for the next or the previous
// picture; Tab shows the status line with the speed, and takes it away.
TEST_F(Playing, EndsAtOnceForTheNextOrThePreviousPictureAndShowsItsSpeed) {
    std::vector<std::string> lines;
    SimOnFrame([&lines] {
        uint8_t attribute;
        std::string line = ViewStatusShown(attribute);
        if (lines.empty() || lines.back() != line) lines.push_back(line);
    });
    SimAddFile("C:\\PIC.ANS", Repeat('x', 5000));
    StartState.BitsPerSecond = 300;
    SimKeysLater(5, {'\t'});
    SimKeysLater(5, {'\t'});
    for (int key : {']', '['}) {
        SimKeysLater(20, {key});
        uint32_t from = SimFrame();
        ViewEnd ended = ViewEnd::Leave;
        SimRun run = SimCall([&ended] { ended = ViewPicture("PIC.ANS"); });
        EXPECT_EQ(run.End, SimExited) << key;
        EXPECT_LE(run.Frames - from, 35u) << key;
        EXPECT_EQ(ended, key == ']' ? ViewEnd::Next : ViewEnd::Previous);
    }
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(lines[1].size() - 9), "  300 bps") << lines[1];
    EXPECT_EQ(lines[2], "");
}

TEST(PlaybackSpeeds, CycleFromSlowestToFastestAndBackToAtOnce) {
    const uint32_t after[][2] = {{0, 300},        {300, 1200}, {2400, 9600}, {9600, 14400},
                                 {57600, 115200}, {115200, 0}, {1000, 1200}, {200000, 0}};
    for (const auto& c : after) EXPECT_EQ(NextPlaybackSpeed(c[0]), c[1]) << c[0];
}

// An ANSiMation: its record says so, or its cursor goes back to the top of its
// screen after cells were drawn.
TEST_F(Playing, TellsAnAnsimationByItsRecordOrItsCursor) {
    std::string screen;
    for (int row = 0; row < 30; row++) screen += "line\r\n";
    const struct {
        const char* What;
        std::string File;
        bool Ansimation;
    } cases[] = {
        {"a clear-screen and home before drawing", "\x1b[2J\x1b[H\x1b[1;1Hart\r\nmore", false},
        {"a clear-screen after drawing", "art\r\nmore\x1b[2Jnext", true},
        {"any erase after drawing", "art\x1b[J", true},
        {"home after drawing", "art\r\nmore\x1b[Hnext", true},
        {"row 1 by position after drawing", "art\r\nmore\x1b[1;40fnext", true},
        {"another row by position", "art\r\nmore\x1b[5;1Hnext", false},
        {"a short cursor-up", screen + "\x1b[3Anext", false},
        {"a cursor-up to row 1 from the screen's last row", screen + "\x1b[30Anext", true},
        {"a record of FileType 2", "art" + TypedSauceRecord("Anim", 1, 2, 80, 0), true},
        {"a record of FileType 1", "art" + TypedSauceRecord("Anim", 1, 1, 80, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        SetUp();
        SimAddFile("C:\\PIC.ANS", c.File);
        LoadPicture("PIC.ANS");
        EXPECT_EQ(IsAnsimation(), c.Ansimation);
    }
}

// In the viewer, an animation that ends by clearing its screen ends on its last
// frame that showed something, and says so; one that draws after its last clear
// ends as it is.
TEST_F(Playing, EndsOnTheLastFrameThatShowedSomething) {
    const std::string frames = Repeat('x', 200) + "\x1b[2J" + Repeat('y', 100);
    const struct {
        const char* What;
        std::string File;
        char Shown;  // at column 1 of row 1
        bool Said;
    } cases[] = {
        {"a clear at the end", frames + "\x1b[2J", 'y', true},
        {"a clear, a home and colours at the end", frames + "\x1b[0m\x1b[2J\x1b[H\x1b[1;33m\r\n", 'y', true},
        {"a clear and then a frame", frames + "\x1b[2J\x1b[Hz", 'z', false},
        {"a clear before anything was drawn", "\x1b[2J" + Repeat('y', 100), 'y', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        SetUp();
        SimAddFile("C:\\PIC.ANS", c.File);
        SimKeys(60, {SimEsc});  // once it has played
        SimCall([] { ViewPicture("PIC.ANS"); });
        EXPECT_EQ(SimCanvasChar(1, 1), c.Shown);
        EXPECT_EQ(Text(Loader.PictureNotice).find("last frame") != std::string::npos, c.Said);
    }
}

// Loaded at once until it shows itself an ANSiMation, it plays on from there at
// an ANSiMation's speed, and in the viewer S plays it again at the next speed.
TEST_F(Playing, PlaysAnAnsimationByItselfAndAgainOnS) {
    std::string file = Repeat('x', 800) + "\x1b[H" + Repeat('y', 800) + "\x1b[H" + Repeat('z', 800);
    SimKeys(100, {'s'});  // after its 1600 bytes' 0.56 s at 28800: again, at 38400
    SimKeys(200, {SimEsc});
    View(file, 0, 10);
    const std::vector<uint32_t>& speeds = Speeds;
    const std::vector<uint8_t>& last = Corner;  // the screen's last cell
    EXPECT_EQ(last[0], 'x');                    // the first screen at once
    EXPECT_EQ(speeds[1], AnsimationBitsPerSecond);
    EXPECT_EQ(last[20], 'y');
    size_t end = 99;  // the last frame of the first playback
    while (end > 0 && speeds[end] == Unseen) end--;
    EXPECT_GT(end, 30u);  // 1,600 bytes at 28800: 39 frames
    EXPECT_LT(end, 45u);
    EXPECT_EQ(SimCanvasChar(80, 10), 'z');  // and the last screen at the end
    EXPECT_EQ(speeds[125], 38400u);         // playing again from its start
    EXPECT_EQ(last[125], 'x');
    EXPECT_EQ(Playback.Speed, 38400u);
}

}  // namespace
