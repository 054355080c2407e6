// How fast DRIFT.EXE's viewer is on a 386-class PC: DRIFTTST.EXE /T in DOSBox at
// fixed speeds of 3,000, 8,000 and 20,000 instructions a millisecond times clearing
// video memory and loading pictures with the timer's own clock. The figures are
// printed, not held against a limit; what is checked is that the pictures loaded
// as they load on the simulated PC.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "ansi/interpreter.h"
#include "platform/sim/sim.h"
#include "platform/speaker.h"
#include "tests/dos/dos_fixtures.h"
#include "tests/dos/dosbox_run.h"
#include "tests/dos/sim_scenario_sink.h"
#include "viewer/viewer.h"

namespace {

struct Timing {
    std::string Name;
    uint32_t Counts = 0;  // of the timer's clock; for a figure that is no timing, its value
    double Seconds = 0;
    uint16_t MaxRow = 0;
};

bool RunTimings(int cycles, std::vector<Timing>& timings, std::string& log, const char* program = "/T",
                const char* results = "SPEED.BIN") {
    ScratchDirectory scratch;
    MakeDirectories(scratch / "c");
    MakeDirectories(scratch / "d");
    WriteFixture(scratch / "c", SpeedFixture());
    std::filesystem::copy_file(DRIFT_DOS_TEST_EXE, scratch / "d/DRIFTTST.EXE");
    WriteDosBoxSettings(scratch / "speed.conf", "", cycles);
    ChildProcess dosbox;
    dosbox.Start(DosBoxCommandLine({"mount c \"" + (scratch / "c") + "\"", "mount d \"" + (scratch / "d") + "\"",
                                    std::string("d:\\drifttst.exe ") + program},
                                   scratch / "speed.conf"),
                 DosBoxEnvironment(""), scratch / "dosbox.log");
    bool ended = dosbox.Wait(120);
    dosbox.Stop();
    log = ReadWholeFile(scratch / "dosbox.log");
    std::vector<ScenarioRecord> records;
    if (!ended || !ParseScenarioResults(ReadWholeFile(scratch / (std::string("d/") + results)), records)) return false;
    for (const ScenarioRecord& record : records) {
        if (record.Bytes.size() != 6) return false;
        uint32_t counts = 0;
        for (int i = 3; i >= 0; i--) counts = (counts << 8) | static_cast<uint8_t>(record.Bytes[i]);
        Timing timing;
        timing.Name = record.Name;
        timing.Counts = counts;
        timing.Seconds = static_cast<double>(counts) / TimerClockHz;
        timing.MaxRow =
            static_cast<uint16_t>(static_cast<uint8_t>(record.Bytes[4]) | (static_cast<uint8_t>(record.Bytes[5]) << 8));
        timings.push_back(timing);
    }
    return true;
}

uint16_t MaxRowOnSim(const std::string& name) {
    SimReset(false);
    AddFixtureToSim('C', SpeedFixture());
    SimCall([&] { LoadPicture(name.c_str()); });
    return Interpreter.MaxRow;
}

size_t FileBytes(const std::string& dosName) {
    for (const FixtureEntry& entry : SpeedFixture()) {
        if ("C:\\" + entry.Path == dosName) return entry.Bytes.size();
    }
    return 0;
}

TEST(DosBoxSpeed, ClearingAndLoadingTimedAt3000And8000And20000Cycles) {
    ASSERT_TRUE(CommandExists("dosbox")) << "DOSBox is needed: scripts/install_packages.sh installs it";
    for (int cycles : {3000, 8000, 20000}) {
        std::vector<Timing> timings;
        std::string log;
        ASSERT_TRUE(RunTimings(cycles, timings, log)) << "DRIFTTST.EXE /T gave no timings\n" << log;
        ASSERT_EQ(timings.size(), 16u);
        ASSERT_EQ(timings[0].Name, "clear");
        std::cout << "cycles=fixed " << cycles << ":\n";
        std::cout << "  clearing video memory: " << timings[0].Seconds << " s\n";
        char line[240];
        for (size_t i = 1; i < 5; i++) {
            const Timing& t = timings[i];
            EXPECT_EQ(t.MaxRow, MaxRowOnSim(t.Name)) << t.Name << " loaded otherwise in DOSBox";
            size_t bytes = FileBytes(t.Name);
            double perByte = (t.Seconds - timings[0].Seconds) * cycles * 1000 / static_cast<double>(bytes);
            std::snprintf(line, sizeof line,
                          "  clearing and loading %s (%zu bytes, %u rows): %.3f s, %.0f instructions a byte loaded\n",
                          t.Name.c_str(), bytes, t.MaxRow, t.Seconds, perByte);
            std::cout << line;
        }
        // DRIFT.EXE's canvas of the whole picture: the first screen, the load into
        // DOS's memory, then 100 copies into the ring of a whole screen and frames of
        // the fastest glide, 8 rows (127 scan lines), against a frame of the VGA's 70
        // a second; for 80 and for 450 columns, and for 80 with all but 100 of the
        // rows in XMS.
        const double FrameSeconds = 1.0 / 70;
        std::snprintf(line, sizeof line, "  the whole picture's first screen (FIRST.ANS): %.3f s\n",
                      timings[5].Seconds);
        std::cout << line;
        const struct {
            const char* Name;
            int Frames;
        } rings[] = {{"ART1000.ANS", 100}, {"WIDE450.ANS", 40}, {"ART1000.ANS, 900 rows in XMS,", 100}};
        for (size_t r = 0; r < 3; r++) {
            const Timing* t = &timings[6 + 3 * r];
            if (r != 1) {
                EXPECT_EQ(t[0].MaxRow, 1000) << "the whole picture in DOS's memory";
            }
            double screen = t[1].Seconds / 100, frame = t[2].Seconds / rings[r].Frames;
            std::snprintf(line, sizeof line,
                          "  loading %s into DOS's memory: %.3f s (%u rows); the ring: a screen %.2f ms (%.0f%% of a "
                          "frame), 8 rows a frame %.2f ms (%.0f%%)\n",
                          rings[r].Name, t[0].Seconds, t[0].MaxRow, screen * 1000, screen / FrameSeconds * 100,
                          frame * 1000, frame / FrameSeconds * 100);
            std::cout << line;
            EXPECT_LT(screen, FrameSeconds) << rings[r].Name << ": a screen's copy takes more than a frame";
        }
        // The bytes of the stack the loads and the ring's copies used.
        ASSERT_EQ(timings[15].Name, "stack");
        std::cout << "  the stack: " << timings[15].Counts << " bytes deep of 8192\n";
        EXPECT_LT(timings[15].Counts, 8192u);
    }
}

// Playing at a speed takes the file's bytes' time, ten bit times a byte, by the
// emulated PC's own timer: within 1 % at 2400 and at 115200 bits a second.
TEST(DosBoxSpeed, PlaybackTakesTenBitTimesAByteByTheTimer) {
    ASSERT_TRUE(CommandExists("dosbox")) << "DOSBox is needed: scripts/install_packages.sh installs it";
    std::vector<Timing> timings;
    std::string log;
    ASSERT_TRUE(RunTimings(20000, timings, log, "/S", "PLAY.BIN")) << "DRIFTTST.EXE /S gave no timings\n" << log;
    ASSERT_EQ(timings.size(), 2u);
    const uint32_t speeds[] = {2400, 115200};
    for (size_t i = 0; i < 2; i++) {
        double expected = static_cast<double>(FileBytes(timings[i].Name)) * 10 / speeds[i];
        double error = timings[i].Seconds / expected - 1;
        std::cout << "  " << timings[i].Name << " at " << speeds[i] << " bits a second: " << timings[i].Seconds
                  << " s by the timer, " << expected << " s due, " << error * 100 << " %\n";
        EXPECT_NEAR(error, 0, 0.01) << timings[i].Name;
        EXPECT_EQ(timings[i].MaxRow, MaxRowOnSim(timings[i].Name));
    }
}

}  // namespace
