// DRIFT.EXE itself in DOSBox under Xvfb, with keys sent by xdotool. After each step
// the screen, read back as character cells in DOSBox's own glyphs and colours, must
// show what the simulated PC shows after the same keys: one picture named on the
// command line and the browser in a fixture directory, the next and previous
// picture, the status line and the record screen from the viewer; the glide to the bottom of
// a 255-row picture; a picture's record asking for iCE colours and 8-pixel cells,
// and the browser blinking in 9-pixel cells again after it, also after Ctrl-Break;
// and the screens a DOS user may start in, each given back at the end.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "platform/display.h"
#include "platform/emulated/pc.h"
#include "platform/sim/sim.h"
#include "platform/vga_text/vga_font.h"
#include "platform/vga_text/vga_palette.h"
#include "tests/dos/dos_fixtures.h"
#include "tests/dos/dosbox_session.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Step {
    std::string Label;
    std::vector<int> SimKeys;        // as the simulated PC's key script takes them
    std::vector<std::string> XKeys;  // the same keys as xdotool names them
    bool OpensPicture = false;       // the picture must be loaded before the next keys
};

struct ProgramRun {
    std::string Label;
    std::string CommandTail;
    std::vector<Step> Steps;  // the last one ends the program
};

// What the simulated PC holds: a fixture on C: and the directory the run starts in.
struct SimPlan {
    std::vector<FixtureEntry> Fixture;
    std::string Directory;
};

const uint32_t FramesBetweenSteps = 400;
const int ScreenRowsShown = 26;  // 25 rows and the one the row scan lets in

void ResetSim(const SimPlan& plan) {
    SimReset(false);  // a standard VGA's 32 KB, as DOSBox has
    SimSetDrive('D', SimDrivePresent);
    SimSetDrive('A', SimDriveNotReady);
    SimSetDrive('B', SimDriveNotReady);
    AddFixtureToSim('C', plan.Fixture);
    SimSetCurrentDirectory(plan.Directory);
}

ExpectedScreen ScreenAt(const uint8_t* memory, uint32_t startCell, uint8_t rowScan, const std::string& label) {
    ExpectedScreen screen;
    screen.Cells.resize(ScreenRowsShown * 160);
    for (size_t i = 0; i < screen.Cells.size(); i++) {
        screen.Cells[i] = memory[static_cast<uint16_t>(startCell * 2 + i)];
    }
    screen.RowScan = rowScan;
    screen.Label = label;
    return screen;
}

// The simulated PC after the keys of steps 0 to last, the last step's keys a few
// frames later (shift): the friction step comes every third frame, so a glide
// ends where the phase at its key put it, and DOSBox may have any of the three.
SimRun RunOnSim(const SimPlan& plan, const ProgramRun& run, size_t last, uint32_t shift, ExpectedScreen& screen) {
    ResetSim(plan);
    SimSetCommandLine(run.CommandTail);
    for (size_t i = 0; i <= last; i++) {
        if (!run.Steps[i].SimKeys.empty()) {
            SimKeys(static_cast<uint32_t>(1 + i * FramesBetweenSteps + (i == last ? shift : 0)), run.Steps[i].SimKeys);
        }
    }
    SimRun result = SimRunProgram(FramesBetweenSteps);
    screen = ScreenAt(Pc.VideoMemory, DisplayStartCell(), PresetRowScan(), run.Label + ", " + run.Steps[last].Label);
    // The viewer's status line, which the simulated PC keeps beside video memory,
    // stands on the PC over the 25th row from the display start.
    uint8_t attribute;
    std::string status = ViewStatusShown(attribute);
    for (size_t c = 0; c < 80 && !status.empty(); c++) {
        screen.Cells[24 * 160 + 2 * c] = c < status.size() ? static_cast<uint8_t>(status[c]) : ' ';
        screen.Cells[24 * 160 + 2 * c + 1] = attribute;
    }
    return result;
}

std::vector<ExpectedScreen> ExpectedAfter(const SimPlan& plan, const ProgramRun& run, size_t step, int& exitCode) {
    std::vector<ExpectedScreen> screens;
    exitCode = -1;
    for (uint32_t shift = 0; shift < 3; shift++) {
        ExpectedScreen screen;
        SimRun result = RunOnSim(plan, run, step, shift, screen);
        if (result.End == SimExited) exitCode = result.ExitCode;
        if (result.End != SimExited) screens.push_back(screen);
        if (run.Steps[step].SimKeys.empty()) break;
    }
    return screens;
}

// Sends each step's keys and waits for the simulated PC's screen after them;
// stepThen runs after each step's screen has been seen.
void RunSteps(DosBoxSession& session, const SimPlan& plan, const ProgramRun& run,
              BitSeven bitSeven = BlinkingEitherPhase) {
    for (size_t step = 0; step < run.Steps.size(); step++) {
        const Step& s = run.Steps[step];
        int exitCode;
        std::vector<ExpectedScreen> screens = ExpectedAfter(plan, run, step, exitCode);
        if (!s.XKeys.empty()) {
            ASSERT_TRUE(session.Keys(s.XKeys)) << run.Label << ", " << s.Label;
        }
        if (screens.empty()) {
            EXPECT_EQ(exitCode, 0) << run.Label << ": the simulated PC's exit code";
            continue;
        }
        auto began = Clock::now();
        std::string difference = session.WaitForScreen(screens, 30, bitSeven);
        ASSERT_EQ(difference, "") << run.Label << ", step \"" << s.Label << "\"";
        std::cout << run.Label << ", " << s.Label << ": shown after "
                  << std::chrono::duration<double>(Clock::now() - began).count() << " s\n";
        if (s.OpensPicture) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

// ---- one picture, then the browser ----

// DRIFT /VGA, as the simulated PC's VGA canvas that the screens come from; the
// browser's run on DRIFT.EXE's own canvas of the whole picture, whose ring of rows
// shows pictures of 80 columns within the VGA's rows as that canvas does, so that
// next, previous, the status line and F2 are seen there.
const char* const RunBatch =
    "@echo off\r\n"
    "d:\\drifttst.exe /G\r\n"
    "c:\r\n"
    "cd \\art\r\n"
    "d:\\drift.exe /vga TALL.ANS\r\n"
    "if errorlevel 1 goto fail1\r\n"
    "echo 0> d:\\exit1.txt\r\n"
    "goto browse\r\n"
    ":fail1\r\n"
    "echo not 0> d:\\exit1.txt\r\n"
    ":browse\r\n"
    "d:\\drift.exe\r\n"
    "if errorlevel 1 goto fail2\r\n"
    "echo 0> d:\\exit2.txt\r\n"
    "goto done\r\n"
    ":fail2\r\n"
    "echo not 0> d:\\exit2.txt\r\n"
    ":done\r\n"
    "cd \\\r\n"
    "d:\\drift.exe /vga ART\r\n"
    "if errorlevel 1 goto fail3\r\n"
    "echo 0> d:\\exit3.txt\r\n"
    "goto last\r\n"
    ":fail3\r\n"
    "echo not 0> d:\\exit3.txt\r\n"
    ":last\r\n"
    "exit\r\n";

std::vector<ProgramRun> Runs() {
    Step pgDn{"PgDn glides", SimPgDn, {"Next"}};
    Step end{"End", SimEnd, {"End"}};
    Step home{"Home", SimHome, {"Home"}};
    Step down{"Down", SimDown, {"Down"}};
    ProgramRun single{"DRIFT TALL.ANS", " TALL.ANS", {}};
    single.Steps = {{"the picture's top", {}, {}, true},           pgDn, end, home, down,
                    {"Esc ends the program", {SimEsc}, {"Escape"}}};
    ProgramRun browse{"DRIFT in C:\\ART", "", {}};
    std::vector<int> fourDown;
    for (int i = 0; i < 4; i++) fourDown.insert(fourDown.end(), SimDown.begin(), SimDown.end());
    browse.Steps = {
        {"the browser", {}, {}},
        {"four times Down to TALL.ANS", fourDown, {"Down", "Down", "Down", "Down"}},
        {"Enter views it", {SimEnter}, {"Return"}, true},
        pgDn,
        home,
        end,
        // The next picture is DRIFT.ANS, past the drives, .. and MORE.
        {"] the next picture", {']'}, {"bracketright"}, true},
        {"[ the picture before", {'['}, {"bracketleft"}, true},
        {"Tab the status line", {'\t'}, {"Tab"}},
        end,
        {"F2 the record", {0, 60}, {"F2"}},
        {"Esc back to the same place", {SimEsc}, {"Escape"}, true},
        {"Tab takes the status line away", {'\t'}, {"Tab"}},
        {"Esc back to the browser", {SimEsc}, {"Escape"}},
        {"Esc ends the program", {SimEsc}, {"Escape"}},
    };
    return {single, browse};
}

// From C:\, a directory named without its backslash: the browser opens in it.
ProgramRun DirectoryArgument() {
    ProgramRun named{"DRIFT ART in C:\\", " ART", {}};
    named.Steps = {{"the browser in C:\\ART", {}, {}}, {"Esc ends the program", {SimEsc}, {"Escape"}}};
    return named;
}

TEST(DosBoxEndToEnd, DriftShowsInDosBoxWhatItShowsOnTheSimulatedPcForTheSameKeys) {
    ASSERT_EQ(MissingSessionTool(), "") << "is needed: scripts/install_packages.sh installs it";
    DosBoxSession session;
    PrepareDrives(session, RunBatch);
    WriteFixture(session.Scratch / "c", EndToEndFixture());
    ASSERT_TRUE(session.StartXvfb()) << ReadWholeFile(session.Scratch / "xvfb.log");
    ASSERT_TRUE(session.StartDosBox(RunBatchCommands(session))) << ReadWholeFile(session.Scratch / "dosbox.log");
    ASSERT_TRUE(session.LearnChart(60)) << "DRIFTTST.EXE /G never showed its chart\n"
                                        << ReadWholeFile(session.Scratch / "dosbox.log");

    SimPlan plan{EndToEndFixture(), "C:\\ART"};
    for (const ProgramRun& run : Runs()) RunSteps(session, plan, run);
    RunSteps(session, SimPlan{EndToEndFixture(), "C:\\"}, DirectoryArgument());

    bool ended = session.DosBox.Wait(30);
    EXPECT_TRUE(ended) << "DOSBox did not end after the last run";
    EXPECT_EQ(ReadWholeFile(session.Scratch / "d/EXIT1.TXT").substr(0, 1), "0") << "ERRORLEVEL of DRIFT TALL.ANS";
    EXPECT_EQ(ReadWholeFile(session.Scratch / "d/EXIT2.TXT").substr(0, 1), "0") << "ERRORLEVEL of DRIFT";
    EXPECT_EQ(ReadWholeFile(session.Scratch / "d/EXIT3.TXT").substr(0, 1), "0") << "ERRORLEVEL of DRIFT ART";
}

// ---- the glide to the bottom of a 255-row picture ----

// Video memory as the viewer leaves it after loading the picture on a standard VGA,
// as drift-render --vga --dump writes it: rows 1 to 204 and 64 cells of row 205
// held, the rest of the 64 KB black. Empty when drift-render fails.
std::vector<uint8_t> RenderedVideoMemory(DosBoxSession& session, const std::string& picture) {
    std::string dumpPath = session.Scratch / "dump.bin";
    ChildProcess render;
    if (!render.Start({DRIFT_RENDER, "--vga", "--dump", picture, dumpPath}, {}, dumpPath + ".log") ||
        !render.Wait(30) || render.ExitStatus() != 0) {
        return {};
    }
    std::string dump = ReadWholeFile(dumpPath);
    size_t cells = dump.find('\n') + 1;  // after the line that says what the dump holds
    return std::vector<uint8_t>(dump.begin() + static_cast<long>(cells), dump.end());
}

TEST(DosBoxEndToEnd, GlidesToTheLastRowTheVgaHoldsAndShowsOnlyRowsItDrew) {
    ASSERT_EQ(MissingSessionTool(), "") << "is needed: scripts/install_packages.sh installs it";
    DosBoxSession session;
    PrepareDrives(session,
                  "@echo off\r\nd:\\drifttst.exe /G\r\nc:\r\ncd \\big\r\nd:\\drift.exe /vga BIG.ANS\r\nexit\r\n");
    WriteFixture(session.Scratch / "c", GlideFixture());
    ASSERT_TRUE(session.StartXvfb()) << ReadWholeFile(session.Scratch / "xvfb.log");
    ASSERT_TRUE(session.StartDosBox(RunBatchCommands(session))) << ReadWholeFile(session.Scratch / "dosbox.log");
    ASSERT_TRUE(session.LearnChart(60)) << ReadWholeFile(session.Scratch / "dosbox.log");

    std::vector<uint8_t> canvas = RenderedVideoMemory(session, session.Scratch / "c/BIG/BIG.ANS");
    ASSERT_EQ(canvas.size(), 65536u) << ReadWholeFile(session.Scratch / "dump.bin.log");
    const int HeldRows = 204;  // of the 255: what the VGA's 32 KB hold whole
    const int Bottom = (HeldRows - 25) * 16;
    ASSERT_EQ(session.WaitForScreen({ScreenAt(canvas.data(), 0, 0, "the picture's top")}, 30), "");

    // PgDn after PgDn to the bottom: every screen the glide rests at shows rows of
    // the canvas, none past the last one held, until PgDn only bounces there.
    // The top is on the screen while the rest still loads, and an extended key typed
    // ahead of the viewer leaves only its scan code, which moves nothing: the first
    // PgDn is pressed again until the glide starts. Each PgDn then waits for the
    // screen to move (at the bottom it stays) before waiting for rest.
    int line = 0;
    std::string lines = "0";
    Screenshot rest;
    ASSERT_TRUE(session.Shoot(rest));
    for (int tries = 0;; tries++) {
        ASSERT_LT(tries, 10) << "PgDn never started the glide";
        ASSERT_TRUE(session.Keys({"Next"}));
        if (session.WaitForChange(rest, 3)) break;
    }
    // A PgDn that leaves the screen where it was short of the bottom is pressed
    // again: on a busy machine the key can reach DOSBox before it polls its window.
    int unmoved = 0;
    for (int press = 0; press < 14; press++) {
        if (press > 0) {
            ASSERT_TRUE(session.Keys({"Next"}));
            session.WaitForChange(rest, 5);
        }
        Screenshot shot;
        ASSERT_TRUE(session.ShootAtRest(shot, 30)) << "the glide never came to rest";
        rest = shot;
        int shown = CanvasLineShown(shot, session.Font, canvas);
        ASSERT_GE(shown, 0) << "after PgDn " << press + 1 << " the screen shows rows the canvas does not hold there";
        EXPECT_LE(shown, Bottom) << "PgDn " << press + 1 << " went past row " << HeldRows;
        if (shown == line && line <= Bottom - 16 && unmoved++ < 3) continue;
        lines += " " + std::to_string(shown);
        bool bounced = shown <= line;
        line = shown;
        if (bounced) break;
    }
    std::cout << "scan lines the glide rested at: " << lines << "\n";
    EXPECT_GT(line, Bottom - 16) << "the glide never came within a row of row " << HeldRows;

    ExpectedScreen bottom = ScreenAt(canvas.data(), (HeldRows - 25) * 80, 0, "the bottom, rows 180 to 204");
    ASSERT_TRUE(session.Keys({"Home"}));
    ASSERT_EQ(session.WaitForScreen({ScreenAt(canvas.data(), 0, 0, "Home")}, 30), "");
    ASSERT_TRUE(session.Keys({"End"}));
    ASSERT_EQ(session.WaitForScreen({bottom}, 30), "") << "End";
    ASSERT_TRUE(session.Keys({"Escape"}));
    EXPECT_TRUE(session.DosBox.Wait(30)) << "DOSBox did not end after Esc";
}

// ---- 500 bells: the picture at once, and one Esc ends it ----

// Each BEL used to hold drift for 75 ms, keys unread: 37.5 s for this picture.
TEST(DosBoxEndToEnd, ShowsAPictureOf500BellsAtOnceAndEndsOnOneEsc) {
    ASSERT_EQ(MissingSessionTool(), "") << "is needed: scripts/install_packages.sh installs it";
    DosBoxSession session;
    PrepareDrives(
        session,
        "@echo off\r\nd:\\drifttst.exe /G\r\nc:\r\ncd \\bells\r\nd:\\drift.exe /vga BELLS.ANS\r\n"
        "if errorlevel 1 goto fail\r\necho 0> d:\\exit.txt\r\nexit\r\n:fail\r\necho not 0> d:\\exit.txt\r\nexit\r\n");
    WriteFixture(session.Scratch / "c", BellFixture());
    ASSERT_TRUE(session.StartXvfb()) << ReadWholeFile(session.Scratch / "xvfb.log");
    ASSERT_TRUE(session.StartDosBox(RunBatchCommands(session))) << ReadWholeFile(session.Scratch / "dosbox.log");
    ASSERT_TRUE(session.LearnChart(60)) << ReadWholeFile(session.Scratch / "dosbox.log");

    std::vector<uint8_t> canvas = RenderedVideoMemory(session, session.Scratch / "c/BELLS/BELLS.ANS");
    ASSERT_EQ(canvas.size(), 65536u) << ReadWholeFile(session.Scratch / "dump.bin.log");
    auto began = Clock::now();
    ASSERT_EQ(session.WaitForScreen({ScreenAt(canvas.data(), 0, 0, "the picture")}, 10), "");
    double shownAfter = std::chrono::duration<double>(Clock::now() - began).count();
    std::cout << "500 bells: the picture shown " << shownAfter << " s after DRIFTTST's chart\n";
    EXPECT_LT(shownAfter, 5.0);
    ASSERT_TRUE(session.Keys({"Escape"}));
    EXPECT_TRUE(session.DosBox.Wait(10)) << "one Esc did not end drift";
    EXPECT_EQ(ReadWholeFile(session.Scratch / "d/EXIT.TXT").substr(0, 1), "0") << "ERRORLEVEL of DRIFT BELLS.ANS";
}

// ---- a picture played at 2400 bits a second ----

// 1,200 letters in bright yellow after ESC [ 1 ; 33 m (7 bytes), no line ends: the
// screen of the first 7 + cells bytes shows that many letters.
const int PlayedLetters = 1200;
const int PlayedLead = 7;

std::string PlayedPicture() {
    std::string file = "\x1b[1;33m";
    for (int i = 0; i < PlayedLetters; i++) file += static_cast<char>('A' + i % 26);
    return file;
}

// Video memory cleared, then the first cells letters drawn.
ExpectedScreen LettersShown(int cells) {
    std::vector<uint8_t> memory(65536, 0);
    for (int i = 0; i < cells; i++) {
        memory[2 * i] = static_cast<uint8_t>('A' + i % 26);
        memory[2 * i + 1] = 0x0E;
    }
    return ScreenAt(memory.data(), 0, 0, std::to_string(cells) + " letters");
}

// S in the viewer plays the picture again at 300 bits a second, and S while it
// plays goes on to 1200 and 2400: half-way, the screen is what drift-render draws
// of the bytes shown so far.
TEST(DosBoxEndToEnd, PlaysAt2400AndShowsHalfWayWhatDriftRenderDrawsOfItsBytes) {
    ASSERT_EQ(MissingSessionTool(), "") << "is needed: scripts/install_packages.sh installs it";
    DosBoxSession session;
    PrepareDrives(session, "@echo off\r\nd:\\drifttst.exe /G\r\nc:\r\nd:\\drift.exe PLAYED.ANS\r\nexit\r\n");
    WriteWholeFile(session.Scratch / "c/PLAYED.ANS", PlayedPicture());
    ASSERT_TRUE(session.StartXvfb()) << ReadWholeFile(session.Scratch / "xvfb.log");
    ASSERT_TRUE(session.StartDosBox(RunBatchCommands(session))) << ReadWholeFile(session.Scratch / "dosbox.log");
    ASSERT_TRUE(session.LearnChart(60)) << ReadWholeFile(session.Scratch / "dosbox.log");
    ASSERT_EQ(session.WaitForScreen({LettersShown(PlayedLetters)}, 10), "");
    ASSERT_TRUE(session.Keys({"s", "s", "s"}));

    int halfWay = -1;
    Screenshot shot;
    for (auto began = Clock::now(); halfWay < 0 && Clock::now() - began < std::chrono::seconds(40);) {
        ASSERT_TRUE(session.Shoot(shot));
        for (int cells = PlayedLetters * 2 / 5; cells <= PlayedLetters * 3 / 5; cells++) {
            if (CompareScreen(shot, session.Font, LettersShown(cells)) == "") halfWay = cells;
        }
    }
    ASSERT_GE(halfWay, 0) << "no screen half-way through the picture's letters";
    std::string prefix = session.Scratch / "c/HALF.ANS";
    WriteWholeFile(prefix, PlayedPicture().substr(0, PlayedLead + halfWay));
    std::vector<uint8_t> rendered = RenderedVideoMemory(session, prefix);
    ASSERT_EQ(rendered.size(), 65536u) << ReadWholeFile(session.Scratch / "dump.bin.log");
    EXPECT_EQ(CompareScreen(shot, session.Font, ScreenAt(rendered.data(), 0, 0, "drift-render's")), "");
    std::cout << "half-way: " << halfWay << " letters shown, as drift-render draws their bytes\n";
    // The rest comes at 2400: the whole picture again within its bytes' 5 s.
    EXPECT_EQ(session.WaitForScreen({LettersShown(PlayedLetters)}, 10), "");
    ASSERT_TRUE(session.Keys({"Escape"}));
    EXPECT_TRUE(session.DosBox.Wait(10)) << "Esc did not end drift";
}

// ---- a picture's record: iCE colours and 8-pixel cells, then the browser again ----

// What DRIFTTST.EXE /B shows in 80 x 25: every cell blinking.
ExpectedScreen BlinkingPattern() {
    ExpectedScreen screen;
    screen.Label = "DRIFTTST /B";
    screen.Cells.resize(ScreenRowsShown * 160);
    for (uint16_t i = 0; i < 80 * 25; i++) {
        screen.Cells[2 * i] = static_cast<uint8_t>(i);
        screen.Cells[2 * i + 1] = static_cast<uint8_t>(((i / 7 + 0x11) & 0x7F) | 0x80);
    }
    return screen;
}

// Screenshots until the window is width pixels wide (DOSBox resizes it a moment
// after the mode has changed), for up to ten seconds.
bool WaitForWidth(DosBoxSession& session, int width, Screenshot& shot) {
    auto end = Clock::now() + std::chrono::seconds(10);
    do {
        if (session.Shoot(shot) && shot.Width == width) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (Clock::now() < end);
    return false;
}

// The characters whose 8-dot glyphs differ between the font DOSBox draws (learnt
// from the chart) and the one drift-render draws.
std::vector<bool> GlyphsDiffering(const TextFont& shown, const VgaFont& drawn) {
    std::vector<bool> differing(256, false);
    for (int c = 0; c < 256; c++) {
        for (int y = 0; y < VgaGlyphHeight; y++) {
            if (shown.Glyphs[c][y] != (drawn.Lines[c][y] & 0xFF)) differing[static_cast<size_t>(c)] = true;
        }
    }
    return differing;
}

// Whether a screenshot of an 80 x 25 screen of 8-dot cells and drift-render's
// drawing of the same cells show the same colour, as its number, in every pixel of
// the 25 rows, each picture's colours read by its own palette (DOSBox's DAC values
// are not a PNG's). Cells of a character whose glyph the two fonts draw
// differently are left out. "" then, else the first pixel that differs.
std::string SameColourNumbers(const Screenshot& shown, const uint32_t (&shownPalette)[16], const Screenshot& drawn,
                              const uint32_t (&drawnPalette)[16], const ExpectedScreen& cells,
                              const std::vector<bool>& leftOut) {
    const int Lines = 25 * static_cast<int>(ScanLinesPerRow);
    if (shown.Width != 640 || drawn.Width != 640 || shown.Height < Lines || drawn.Height < Lines) {
        return "sizes " + std::to_string(shown.Width) + "x" + std::to_string(shown.Height) + " and " +
               std::to_string(drawn.Width) + "x" + std::to_string(drawn.Height);
    }
    auto number = [](uint32_t rgb, const uint32_t(&palette)[16]) {
        for (int i = 0; i < 16; i++) {
            if (palette[i] == rgb) return i;
        }
        return -1;
    };
    for (int y = 0; y < Lines; y++) {
        for (int x = 0; x < shown.Width; x++) {
            if (leftOut[cells.Cells[2 * ((y / ScanLinesPerRow) * 80 + x / 8)]]) continue;
            int a = number(shown.Pixel(x, y), shownPalette), b = number(drawn.Pixel(x, y), drawnPalette);
            if (a < 0 || a != b) {
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": colour " + std::to_string(a) +
                       " on the screen, " + std::to_string(b) + " drawn";
            }
        }
    }
    return "";
}

// Screenshots for up to seconds until the rows have been seen with their blinking
// cells both shown and hidden; false when one of the two never came, or a
// screenshot showed neither, or the screen was not width pixels wide.
bool Blinks(DosBoxSession& session, const ExpectedScreen& screen, int firstRow, int lastRow, int width,
            std::string& why) {
    bool shown = false, hidden = false;
    auto end = Clock::now() + std::chrono::seconds(6);
    Screenshot shot;
    // DOSBox resizes its window a moment after the mode has changed.
    while (Clock::now() < end && !(session.Shoot(shot) && shot.Width == width)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    while (Clock::now() < end && !(shown && hidden)) {
        if (!session.Shoot(shot)) continue;
        if (shot.Width != width) {
            why = "the screen is " + std::to_string(shot.Width) + " pixels wide, not " + std::to_string(width);
            return false;
        }
        bool on = CompareScreen(shot, session.Font, screen, BlinkingOn, firstRow, lastRow).empty();
        bool off = CompareScreen(shot, session.Font, screen, BlinkingOff, firstRow, lastRow).empty();
        if (!on && !off) {
            why = CompareScreen(shot, session.Font, screen, BlinkingEitherPhase, firstRow, lastRow);
            return false;
        }
        shown = shown || on;
        hidden = hidden || off;
    }
    why = shown ? "its blinking cells were never seen hidden" : "its blinking cells were never seen shown";
    return shown && hidden;
}

TEST(DosBoxEndToEnd, ShowsARecordsBrightBackgroundsInNarrowCellsAndTheBrowserBlinkingAfterIt) {
    ASSERT_EQ(MissingSessionTool(), "") << "is needed: scripts/install_packages.sh installs it";
    DosBoxSession session;
    PrepareDrives(session,
                  "@echo off\r\n"
                  "d:\\drifttst.exe /G\r\n"
                  "d:\\breakin\r\n"
                  "c:\r\n"
                  "cd \\look\r\n"
                  "d:\\drift.exe\r\n"
                  "if errorlevel 255 echo 255> d:\\break.txt\r\n"
                  "pause\r\n"
                  "d:\\drifttst.exe /B\r\n"
                  "exit\r\n");
    WriteFixture(session.Scratch / "c", LookFixture());
    WriteDosBoxSettings(session.Scratch / "vga.conf", "vgaonly");  // the VGA's 9-pixel cells
    ASSERT_TRUE(session.StartXvfb()) << ReadWholeFile(session.Scratch / "xvfb.log");
    ASSERT_TRUE(session.StartDosBox(RunBatchCommands(session), session.Scratch / "vga.conf"))
        << ReadWholeFile(session.Scratch / "dosbox.log");
    ASSERT_TRUE(session.LearnChart(60)) << ReadWholeFile(session.Scratch / "dosbox.log");

    SimPlan plan{LookFixture(), "C:\\LOOK"};
    ProgramRun run{"DRIFT in C:\\LOOK", "", {}};
    run.Steps = {
        {"the browser", {}, {}},
        {"Down to ICE8.ANS", SimDown, {"Down"}},
        {"Enter views it", {SimEnter}, {"Return"}},
        {"Esc back to the browser", {SimEsc}, {"Escape"}},
    };
    int exitCode;
    ExpectedScreen browser = ExpectedAfter(plan, run, 1, exitCode).at(0);
    ExpectedScreen picture = ExpectedAfter(plan, run, 2, exitCode).at(0);
    ExpectedScreen back = ExpectedAfter(plan, run, 3, exitCode).at(0);

    Screenshot shot;
    ASSERT_EQ(session.WaitForScreen({ExpectedAfter(plan, run, 0, exitCode).at(0)}, 30), "");
    EXPECT_TRUE(WaitForWidth(session, 720, shot)) << "the browser in 9-pixel cells: " << shot.Width;
    ASSERT_TRUE(session.Keys({"Down"}));
    ASSERT_EQ(session.WaitForScreen({browser}, 30), "");

    // The picture: 8-pixel cells, 640 pixels wide, bright backgrounds, nothing
    // blinking in any of the screenshots of a second and a half.
    ASSERT_TRUE(session.Keys({"Return"}));
    ASSERT_EQ(session.WaitForScreen({picture}, 30, BrightBackground), "") << "iCE colours in 8-pixel cells";
    EXPECT_TRUE(WaitForWidth(session, 640, shot)) << "the picture in 8-pixel cells: " << shot.Width;
    for (int i = 0; i < 6; i++) {
        ASSERT_TRUE(session.Shoot(shot));
        EXPECT_EQ(shot.Width, 640) << "8-pixel cells";
        EXPECT_EQ(CompareScreen(shot, session.Font, picture, BrightBackground), "") << "screenshot " << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // drift-render draws the same picture on the VGA's canvas in the cells its record
    // asks for: the screen is its drawing, pixel for pixel, but where the two fonts
    // draw a glyph differently (those cells match DOSBox's own glyphs above).
    std::string drawnPath = session.Scratch / "ice8.png";
    ChildProcess render;
    ASSERT_TRUE(
        render.Start({DRIFT_RENDER, "--vga", session.Scratch / "c/LOOK/ICE8.ANS", drawnPath}, {}, drawnPath + ".log"));
    ASSERT_TRUE(render.Wait(30) && render.ExitStatus() == 0) << ReadWholeFile(drawnPath + ".log");
    Screenshot drawn;
    ASSERT_TRUE(ReadImageFile(drawnPath, session.Scratch / "ice8.ppm", drawn));
    VgaFont font;
    std::string fontError;
    ASSERT_TRUE(LoadVgaFont(8, font, fontError)) << fontError;
    std::vector<bool> differing = GlyphsDiffering(session.Font, font);
    std::string glyphs;
    for (int c = 0; c < 256; c++) {
        if (differing[static_cast<size_t>(c)]) glyphs += " " + std::to_string(c);
    }
    std::cout << "glyphs DOSBox and drift-render draw differently:" << (glyphs.empty() ? " none" : glyphs) << "\n";
    EXPECT_EQ(SameColourNumbers(shot, session.Font.Palette, drawn, VgaPalette, picture, differing), "")
        << "drift-render --vga";

    // Esc: the browser in 9-pixel cells again, and the picture's last row, which
    // it leaves on the screen, blinking.
    ASSERT_TRUE(session.Keys({"Escape"}));
    ASSERT_EQ(session.WaitForScreen({back}, 30), "");
    std::string why;
    EXPECT_TRUE(Blinks(session, back, 25, 25, 720, why)) << "row 25 after Esc: " << why;

    // Ctrl-Break in the picture: the screen is put back, "^C" in DOS's grey.
    ASSERT_TRUE(session.Keys({"Return"}));
    ASSERT_EQ(session.WaitForScreen({picture}, 30, BrightBackground), "");
    ASSERT_TRUE(session.Keys({"Scroll_Lock"}));
    ExpectedScreen brokenOff = ScreenAt(std::vector<uint8_t>(65536, 0).data(), 0, 0, "\"^C\" after Ctrl-Break");
    for (size_t i = 0; i < 160; i += 2) {
        brokenOff.Cells[i] = ' ';
        brokenOff.Cells[i + 1] = 0x07;
    }
    brokenOff.Cells[0] = '^';
    brokenOff.Cells[2] = 'C';
    auto end = Clock::now() + std::chrono::seconds(30);
    std::string difference = "no screenshot";
    while (Clock::now() < end && !(difference.empty() && shot.Width == 720)) {
        if (session.Shoot(shot)) difference = CompareScreen(shot, session.Font, brokenOff, BlinkingEitherPhase, 1, 1);
    }
    EXPECT_EQ(difference, "");
    EXPECT_EQ(shot.Width, 720) << "the screen after Ctrl-Break in 9-pixel cells";

    // What the program left: blink, in 9-pixel cells, for the next program.
    ASSERT_TRUE(session.Keys({"space"}));
    ASSERT_EQ(session.WaitForScreen({BlinkingPattern()}, 30), "");
    EXPECT_TRUE(Blinks(session, BlinkingPattern(), 1, 25, 720, why)) << "DRIFTTST /B after Ctrl-Break: " << why;
    ASSERT_TRUE(session.Keys({"space"}));
    EXPECT_TRUE(session.DosBox.Wait(30)) << "DOSBox did not end";
    EXPECT_EQ(ReadWholeFile(session.Scratch / "d/BREAK.TXT").substr(0, 3), "255") << "ERRORLEVEL after Ctrl-Break";
}

// ---- the screens a DOS user starts in ----

struct StartMode {
    const char* Argument;  // SETMODE's
    bool ColourText;       // DRIFTTST /P can draw in it
};

const StartMode StartModes[] = {{"40", true}, {"43", true}, {"50", true}, {"28", true}, {"07", false}, {"13", false}};

bool SameScreen(const Screenshot& a, const Screenshot& b) {
    return a.Width == b.Width && a.Height == b.Height && a.Rgb == b.Rgb;
}

bool Uniform(const Screenshot& shot) {
    for (int y = 0; y < shot.Height; y++) {
        for (int x = 0; x < shot.Width; x++) {
            if (shot.Pixel(x, y) != shot.Pixel(0, 0)) return false;
        }
    }
    return true;
}

TEST(DosBoxEndToEnd, RunsIn80x25WhateverTheScreenAtStartAndGivesThatScreenBack) {
    ASSERT_EQ(MissingSessionTool(), "") << "is needed: scripts/install_packages.sh installs it";
    DosBoxSession session;
    std::string batch = "@echo off\r\nd:\\drifttst.exe /G\r\nc:\r\ncd \\modes\r\n";
    for (const StartMode& mode : StartModes) {
        std::string report = std::string("d:\\m") + mode.Argument;
        batch += std::string("d:\\setmode ") + mode.Argument + "\r\n";
        if (mode.ColourText) batch += "d:\\drifttst.exe /P\r\n";
        batch += std::string("d:\\setmode ") + mode.Argument + "\r\n";
        batch += "d:\\setmode ? > " + report + "a.bin\r\n";
        batch += "d:\\drift.exe\r\n";
        batch += "d:\\setmode ? > " + report + "b.bin\r\n";
        if (mode.ColourText) batch += "d:\\drifttst.exe /P\r\n";
    }
    batch += "exit\r\n";
    PrepareDrives(session, batch);
    WriteFixture(session.Scratch / "c", ModesFixture());
    WriteDosBoxSettings(session.Scratch / "vga.conf", "vgaonly");
    ASSERT_TRUE(session.StartXvfb()) << ReadWholeFile(session.Scratch / "xvfb.log");
    ASSERT_TRUE(session.StartDosBox(RunBatchCommands(session), session.Scratch / "vga.conf"))
        << ReadWholeFile(session.Scratch / "dosbox.log");
    // The screen shown when Space was last pressed: DOSBox may show it a while
    // longer, and the next mode's picture is another.
    Screenshot left;
    ASSERT_TRUE(session.LearnChart(60, &left)) << ReadWholeFile(session.Scratch / "dosbox.log");

    SimPlan plan{ModesFixture(), "C:\\MODES"};
    ProgramRun run{"DRIFT in C:\\MODES", "", {{"the browser", {}, {}}}};
    int exitCode;
    ExpectedScreen browser = ExpectedAfter(plan, run, 0, exitCode).at(0);
    for (const StartMode& mode : StartModes) {
        SCOPED_TRACE(std::string("started after SETMODE ") + mode.Argument);
        Screenshot before, after;
        if (mode.ColourText) {
            auto end = Clock::now() + std::chrono::seconds(30);
            bool painted = false;
            while (!painted && Clock::now() < end)
                painted = session.ShootAtRest(before, 10) && !Uniform(before) && !SameScreen(before, left);
            ASSERT_TRUE(painted) << "DRIFTTST /P never painted the screen";
            std::cout << "SETMODE " << mode.Argument << ": the screen is " << before.Width << " x " << before.Height
                      << "\n";
            ASSERT_TRUE(session.Keys({"space"}));
        }
        // SETMODE's report before drift starts: the drift before it has ended, and
        // its browser, the same as this one's, is no longer what DOSBox shows.
        std::string report = session.Scratch / (std::string("d/M") + mode.Argument + "A.BIN");
        auto reported = Clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(report) && Clock::now() < reported)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(std::filesystem::exists(report)) << "SETMODE ? never wrote " << report;
        ASSERT_EQ(session.WaitForScreen({browser}, 30), "") << "the browser in 80 x 25 with 16-line rows";
        ASSERT_TRUE(session.Keys({"Escape"}));
        if (mode.ColourText) {
            auto end = Clock::now() + std::chrono::seconds(30);
            bool same = false;
            while (!same && Clock::now() < end) {
                same = session.Shoot(after) && SameScreen(after, before);
                if (!same) std::this_thread::sleep_for(std::chrono::milliseconds(150));
            }
            EXPECT_TRUE(same) << "the screen after drift (" << after.Width << " x " << after.Height
                              << ") is not the one before (" << before.Width << " x " << before.Height << ")";
            left = after;
            ASSERT_TRUE(session.Keys({"space"}));
        }
    }
    EXPECT_TRUE(session.DosBox.Wait(30)) << "DOSBox did not end";
    for (const StartMode& mode : StartModes) {
        std::string report = session.Scratch / (std::string("d/M") + mode.Argument);
        std::string before = ReadWholeFile(report + "A.BIN"), after = ReadWholeFile(report + "B.BIN");
        ASSERT_EQ(before.size(), 15u) << mode.Argument;
        // Bytes 6 and 7, the cursor's shape, are left as lines 7 to 8.
        EXPECT_EQ(before.substr(0, 6) + before.substr(8), after.substr(0, 6) + after.substr(8))
            << "the screen's state after SETMODE " << mode.Argument << " was not given back";
    }
}

}  // namespace
