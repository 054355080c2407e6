#include "tests/dos/dosbox_session.h"

#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

DosBoxSession::DosBoxSession() = default;

bool DosBoxSession::StartXvfb() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    Xvfb.Start({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "800x600x24", "-nolisten", "tcp",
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

// The last window of class dosbox: SDL's own, inside the one the window manager
// would frame.
bool DosBoxSession::FindWindow() {
    ChildProcess search;
    search.Start({"xdotool", "search", "--class", "dosbox"}, {"DISPLAY=" + Display}, Scratch / "search.log");
    if (!search.Wait(20) || search.ExitStatus() != 0) return false;
    std::istringstream ids(ReadWholeFile(Scratch / "search.log"));
    std::string id;
    Window.clear();
    while (ids >> id) Window = id;
    return !Window.empty();
}

bool DosBoxSession::StartDosBox(const std::vector<std::string>& commands, const std::string& settingsPath) {
    for (int attempt = 0; attempt < 5; attempt++) {
        DosBox.Start(DosBoxCommandLine(commands, settingsPath), DosBoxEnvironment(Display), Scratch / "dosbox.log");
        auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end && DosBox.Running()) {
            if (FindWindow()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        if (DosBox.Running()) return false;
        if (ReadWholeFile(Scratch / "dosbox.log").find("X11 display") == std::string::npos) return false;
    }
    return false;
}

bool DosBoxSession::Shoot(Screenshot& shot) {
    std::string path = Scratch / ("shot" + std::to_string(Shots++ % 2));
    if (TakeScreenshot(Display, Window, path, shot)) return true;
    return FindWindow() && TakeScreenshot(Display, Window, path, shot);
}

bool DosBoxSession::Xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess tool;
    tool.Start(argv, {"DISPLAY=" + Display}, Scratch / "xdotool.log");
    return tool.Wait(20) && tool.ExitStatus() == 0;
}

bool DosBoxSession::Keys(const std::vector<std::string>& names) {
    std::vector<std::string> arguments = {"key", "--delay", "80"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    return Xdotool(arguments);
}

bool DosBoxSession::LearnChart(double seconds, Screenshot* chart) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    Screenshot shot;
    bool charted = false;
    while (!charted && Clock::now() < end) {
        charted = Shoot(shot) && ChartShown(shot);
        if (!charted) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (!charted) return false;
    LearnFont(shot, Font);
    if (chart) *chart = shot;
    return Xdotool({"mousemove", "320", "200"}) && Keys({"space"});
}

std::string DosBoxSession::WaitForScreen(const std::vector<ExpectedScreen>& screens, double seconds,
                                         BitSeven bitSeven) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    std::string last = "no screenshot could be taken";
    do {
        Screenshot shot;
        if (Shoot(shot)) {
            for (const ExpectedScreen& screen : screens) {
                std::string difference = CompareScreen(shot, Font, screen, bitSeven);
                if (difference.empty()) return "";
                if (&screen == &screens.front()) last = difference;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    } while (Clock::now() < end);
    return last;
}

bool DosBoxSession::ShootAtRest(Screenshot& shot, double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    Screenshot before;
    if (!Shoot(before)) return false;
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!Shoot(shot)) return false;
        if (shot.Width == before.Width && shot.Rgb == before.Rgb) return true;
        before = shot;
    }
    return false;
}

bool DosBoxSession::WaitForChange(const Screenshot& before, double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    Screenshot shot;
    while (Clock::now() < end) {
        if (!Shoot(shot)) return false;
        if (shot.Width != before.Width || shot.Rgb != before.Rgb) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void PrepareDrives(DosBoxSession& session, const std::string& runBatch) {
    MakeDirectories(session.Scratch / "c");
    MakeDirectories(session.Scratch / "d");
    WriteWholeFile(session.Scratch / "d/DRIFT.EXE", ReadWholeFile(DRIFT_DOS_EXE));
    WriteWholeFile(session.Scratch / "d/DRIFTTST.EXE", ReadWholeFile(DRIFT_DOS_TEST_EXE));
    WriteWholeFile(session.Scratch / "d/SETMODE.COM", ReadWholeFile(DRIFT_DOS_SETMODE_COM));
    WriteWholeFile(session.Scratch / "d/BREAKIN.COM", ReadWholeFile(DRIFT_DOS_BREAKIN_COM));
    WriteWholeFile(session.Scratch / "d/RUN.BAT", runBatch);
}

std::vector<std::string> RunBatchCommands(DosBoxSession& session) {
    return {"mount c \"" + (session.Scratch / "c") + "\"", "mount d \"" + (session.Scratch / "d") + "\"",
            "d:\\run.bat"};
}

std::string MissingSessionTool() {
    for (const char* tool : {"dosbox", "Xvfb", "xdotool", "import"}) {
        if (!CommandExists(tool)) return tool;
    }
    return "";
}
