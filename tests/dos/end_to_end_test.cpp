// DRIFT.EXE itself in DOSBox under Xvfb, with keys sent by xdotool: one picture
// named on the command line, then the browser in a fixture directory. After each
// step the screen, read back as character cells, must show what the simulated PC
// shows after the same keys; the batch file records each run's ERRORLEVEL.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "dos_fixtures.h"
#include "dosbox_run.h"
#include "platform/emulated/pc.h"
#include "platform/sim/sim.h"
#include "screen_cells.h"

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

const uint32_t FramesBetweenSteps = 400;

// The simulated PC after the keys of steps 0 to last, the last step's keys a few
// frames later (shift): the friction step comes every third frame, so a glide
// ends where the phase at its key put it, and DOSBox may have any of the three.
SimRun RunOnSim(const ProgramRun& run, size_t last, uint32_t shift, ExpectedScreen& screen) {
    SimReset(false);
    SimSetDrive('D', SimDrivePresent);
    SimSetDrive('A', SimDriveNotReady);
    SimSetDrive('B', SimDriveNotReady);
    AddFixtureToSim('C', EndToEndFixture());
    SimSetCurrentDirectory("C:\\ART");
    SimSetCommandLine(run.CommandTail);
    for (size_t i = 0; i <= last; i++) {
        if (!run.Steps[i].SimKeys.empty()) {
            SimKeys(static_cast<uint32_t>(1 + i * FramesBetweenSteps + (i == last ? shift : 0)), run.Steps[i].SimKeys);
        }
    }
    SimRun result = SimRunProgram(FramesBetweenSteps);
    uint16_t start = static_cast<uint16_t>(DisplayStartCell() * 2);
    screen.Cells.resize(26 * 160);
    for (size_t i = 0; i < screen.Cells.size(); i++) {
        screen.Cells[i] = Pc.VideoMemory[static_cast<uint16_t>(start + i)];
    }
    screen.RowScan = PresetRowScan();
    screen.Label = run.Label + ", " + run.Steps[last].Label;
    return result;
}

std::vector<ExpectedScreen> ExpectedAfter(const ProgramRun& run, size_t step, int& exitCode) {
    std::vector<ExpectedScreen> screens;
    exitCode = -1;
    for (uint32_t shift = 0; shift < 3; shift++) {
        ExpectedScreen screen;
        SimRun result = RunOnSim(run, step, shift, screen);
        if (result.End == SimExited) exitCode = result.ExitCode;
        if (result.End != SimExited) screens.push_back(screen);
        if (run.Steps[step].SimKeys.empty()) break;
    }
    return screens;
}

class DosBoxSession {
  public:
    ScratchDirectory Scratch;
    ChildProcess Xvfb, DosBox;
    std::string Display;
    TextFont Font{};
    int Shots = 0;

    bool StartXvfb() {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return false;
        Xvfb.Start({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "640x400x24", "-nolisten", "tcp",
                    "-noreset"},
                   {}, Scratch / "xvfb.log", pipeFds[1]);
        close(pipeFds[1]);
        std::string number;
        char c;
        auto end = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < end && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeFds[0]);
        Display = ":" + number;
        return !number.empty();
    }

    // SDL sometimes fails to open a fresh Xvfb display at once; DOSBox is then
    // started again.
    bool StartDosBox(const std::vector<std::string>& commands) {
        for (int attempt = 0; attempt < 5; attempt++) {
            DosBox.Start(DosBoxCommandLine(commands), DosBoxEnvironment(Display), Scratch / "dosbox.log");
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            if (DosBox.Running()) return true;
            if (ReadWholeFile(Scratch / "dosbox.log").find("X11 display") == std::string::npos) return false;
        }
        return false;
    }

    bool Shoot(Screenshot& shot) {
        return TakeScreenshot(Display, Scratch / ("shot" + std::to_string(Shots++ % 2)), shot);
    }

    bool Xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildProcess tool;
        tool.Start(argv, {"DISPLAY=" + Display}, Scratch / "xdotool.log");
        return tool.Wait(20) && tool.ExitStatus() == 0;
    }

    bool Keys(const std::vector<std::string>& names) {
        std::vector<std::string> arguments = {"key", "--delay", "80"};
        arguments.insert(arguments.end(), names.begin(), names.end());
        return Xdotool(arguments);
    }

    // Polls the screen until it shows one of the screens; "" then, else what the
    // last screenshot showed against the first of them.
    std::string WaitForScreen(const std::vector<ExpectedScreen>& screens, double seconds) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        std::string last = "no screenshot could be taken";
        do {
            Screenshot shot;
            if (Shoot(shot)) {
                for (const ExpectedScreen& screen : screens) {
                    std::string difference = CompareScreen(shot, Font, screen);
                    if (difference.empty()) return "";
                    if (&screen == &screens.front()) last = difference;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        } while (Clock::now() < end);
        return last;
    }
};

const char* const RunBatch =
    "@echo off\r\n"
    "d:\\drifttst.exe /G\r\n"
    "c:\r\n"
    "cd \\art\r\n"
    "d:\\drift.exe TALL.ANS\r\n"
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
    "exit\r\n";

std::vector<ProgramRun> Runs() {
    Step pgDn{"PgDn glides", SimPgDn, {"Next"}};
    Step end{"End", SimEnd, {"End"}};
    Step home{"Home", SimHome, {"Home"}};
    Step down{"Down", SimDown, {"Down"}};
    Step esc{"Esc", {SimEsc}, {"Escape"}};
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
        {"Esc back to the browser", {SimEsc}, {"Escape"}},
        {"Esc ends the program", {SimEsc}, {"Escape"}},
    };
    return {single, browse};
}

TEST(DosBoxEndToEnd, DriftShowsInDosBoxWhatItShowsOnTheSimulatedPcForTheSameKeys) {
    for (const char* tool : {"dosbox", "Xvfb", "xdotool", "import"}) {
        ASSERT_TRUE(CommandExists(tool)) << tool << " is needed: scripts/install-packages.sh installs it";
    }
    DosBoxSession session;
    MakeDirectories(session.Scratch / "c");
    MakeDirectories(session.Scratch / "d");
    WriteFixture(session.Scratch / "c", EndToEndFixture());
    WriteWholeFile(session.Scratch / "d/DRIFT.EXE", ReadWholeFile(DRIFT_DOS_EXE));
    WriteWholeFile(session.Scratch / "d/DRIFTTST.EXE", ReadWholeFile(DRIFT_DOS_TEST_EXE));
    WriteWholeFile(session.Scratch / "d/RUN.BAT", RunBatch);

    ASSERT_TRUE(session.StartXvfb()) << ReadWholeFile(session.Scratch / "xvfb.log");
    ASSERT_TRUE(session.StartDosBox(
        {"mount c \"" + (session.Scratch / "c") + "\"", "mount d \"" + (session.Scratch / "d") + "\"", "d:\\run.bat"}))
        << ReadWholeFile(session.Scratch / "dosbox.log");

    // The glyphs and colours, from the chart DOSBox draws.
    bool charted = false;
    auto end = Clock::now() + std::chrono::seconds(60);
    Screenshot shot;
    while (!charted && Clock::now() < end) {
        charted = session.Shoot(shot) && ChartShown(shot);
        if (!charted) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(charted) << "DRIFTTST.EXE /G never showed its chart\n" << ReadWholeFile(session.Scratch / "dosbox.log");
    LearnFont(shot, session.Font);
    ASSERT_TRUE(session.Xdotool({"mousemove", "320", "200"}));
    ASSERT_TRUE(session.Keys({"space"}));

    for (const ProgramRun& run : Runs()) {
        for (size_t step = 0; step < run.Steps.size(); step++) {
            const Step& s = run.Steps[step];
            int exitCode;
            std::vector<ExpectedScreen> screens = ExpectedAfter(run, step, exitCode);
            if (!s.XKeys.empty()) {
                ASSERT_TRUE(session.Keys(s.XKeys)) << run.Label << ", " << s.Label;
            }
            if (screens.empty()) {
                EXPECT_EQ(exitCode, 0) << run.Label << ": the simulated PC's exit code";
                continue;
            }
            auto began = Clock::now();
            std::string difference = session.WaitForScreen(screens, 30);
            ASSERT_EQ(difference, "") << run.Label << ", step \"" << s.Label << "\"";
            std::cout << run.Label << ", " << s.Label << ": shown after "
                      << std::chrono::duration<double>(Clock::now() - began).count() << " s\n";
            if (s.OpensPicture) std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }

    bool ended = session.DosBox.Wait(30);
    EXPECT_TRUE(ended) << "DOSBox did not end after the last run";
    EXPECT_EQ(ReadWholeFile(session.Scratch / "d/EXIT1.TXT").substr(0, 1), "0") << "ERRORLEVEL of DRIFT TALL.ANS";
    EXPECT_EQ(ReadWholeFile(session.Scratch / "d/EXIT2.TXT").substr(0, 1), "0") << "ERRORLEVEL of DRIFT";
}

}  // namespace
