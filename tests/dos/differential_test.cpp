// Same core, same results: the scenarios run in DOSBox by DRIFTTST.EXE (the system
// over the PC provider) and on the simulated PC, compared byte for byte. A
// difference names the scenario and the first byte that differs.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "platform/machine.h"
#include "platform/sim/sim.h"
#include "tests/dos/dos_fixtures.h"
#include "tests/dos/dosbox_run.h"
#include "tests/dos/scenarios.h"
#include "tests/dos/sim_scenario_sink.h"

namespace {

const char* const CommandTail = " one TWO\\three  ";

std::string Hex(const std::string& bytes, size_t from, size_t count) {
    std::ostringstream out;
    for (size_t i = from; i < from + count && i < bytes.size(); i++) {
        char cell[4];
        std::snprintf(cell, sizeof cell, "%02X ", static_cast<uint8_t>(bytes[i]));
        out << cell;
    }
    return out.str();
}

std::string Difference(const ScenarioRecord& dos, const ScenarioRecord& sim) {
    size_t at = 0;
    while (at < dos.Bytes.size() && at < sim.Bytes.size() && dos.Bytes[at] == sim.Bytes[at]) at++;
    size_t from = at < 16 ? 0 : at - 16;
    std::ostringstream out;
    out << "scenario \"" << dos.Name << "\" differs at byte " << at << " (DOSBox " << dos.Bytes.size()
        << " bytes, simulated PC " << sim.Bytes.size() << ")\n  DOSBox:        " << Hex(dos.Bytes, from, 40)
        << "\n  simulated PC:  " << Hex(sim.Bytes, from, 40) << "\n  (from byte " << from << ")";
    return out.str();
}

// The DOS side: the vectors before, the scenarios, the vectors after, and the
// scenarios' ERRORLEVEL, in one DOSBox run.
const char* const RunBatch =
    "@echo off\r\n"
    "d:\\drifttst.exe /V1\r\n"
    "c:\r\n"
    "cd \\\r\n"
    "d:\\drifttst.exe one TWO\\three  \r\n"
    "if errorlevel 255 goto broke\r\n"
    "echo other> d:\\exit.txt\r\n"
    "goto after\r\n"
    ":broke\r\n"
    "echo 255> d:\\exit.txt\r\n"
    ":after\r\n"
    "d:\\drifttst.exe /C\r\n"
    "if errorlevel 255 echo 255> d:\\ctrlc.txt\r\n"
    "d:\\drifttst.exe /V2\r\n"
    "ver set 3 20\r\n"
    "d:\\drift.exe > d:\\olddos.txt\r\n"
    "if errorlevel 1 echo 1> d:\\olddosrc.txt\r\n"
    "exit\r\n";

struct DosSide {
    std::vector<ScenarioRecord> Records;
    bool Complete = false;
    std::string ExitText, VectorsBefore, VectorsAfter, OldDosText, OldDosExit, CtrlCExit, Log;
};

DosSide RunInDosBox(const std::vector<FixtureEntry>& fixture) {
    ScratchDirectory scratch;
    MakeDirectories(scratch / "c");
    MakeDirectories(scratch / "d");
    WriteFixture(scratch / "c", fixture);
    std::filesystem::copy_file(DRIFT_DOS_TEST_EXE, scratch / "d/DRIFTTST.EXE");
    std::filesystem::copy_file(DRIFT_DOS_EXE, scratch / "d/DRIFT.EXE");
    WriteWholeFile(scratch / "d/RUN.BAT", RunBatch);

    DosSide side;
    ChildProcess dosbox;
    dosbox.Start(DosBoxCommandLine(
                     {"mount c \"" + (scratch / "c") + "\"", "mount d \"" + (scratch / "d") + "\"", "d:\\run.bat"}),
                 DosBoxEnvironment(""), scratch / "dosbox.log");
    bool ended = dosbox.Wait(180);
    dosbox.Stop();
    side.Log = ReadWholeFile(scratch / "dosbox.log");
    if (!ended) side.Log += "\n(DOSBox did not end within 180 s and was stopped)";
    side.Complete = ParseScenarioResults(ReadWholeFile(scratch / "d/RESULTS.BIN"), side.Records);
    side.ExitText = ReadWholeFile(scratch / "d/EXIT.TXT");
    side.VectorsBefore = ReadWholeFile(scratch / "d/V1.BIN");
    side.VectorsAfter = ReadWholeFile(scratch / "d/V2.BIN");
    side.CtrlCExit = ReadWholeFile(scratch / "d/CTRLC.TXT");
    side.OldDosText = ReadWholeFile(scratch / "d/OLDDOS.TXT");
    side.OldDosExit = ReadWholeFile(scratch / "d/OLDDOSRC.TXT");
    return side;
}

SimRun RunOnSim(const std::vector<FixtureEntry>& fixture) {
    SimReset(false);  // a standard VGA's 32 KB, as DOSBox has
    SimSetDrive('D', SimDrivePresent);
    SimSetDrive('Z', SimDrivePresent);  // DOSBox's own drive
    // DOSBox lets A: and B: be selected with nothing mounted there, as a PC with
    // empty floppy drives does; every other call on them fails.
    SimSetDrive('A', SimDriveNotReady);
    SimSetDrive('B', SimDriveNotReady);
    AddFixtureToSim('C', fixture);
    SimSetCurrentDirectory("C:\\");
    SimSetCommandLine(CommandTail);
    SimScenarioRecords.clear();
    return SimCall(RunScenarios);
}

TEST(DosBoxDifferential, TheScenariosGiveTheSameResultsInDosBoxAsOnTheSimulatedPc) {
    ASSERT_TRUE(CommandExists("dosbox")) << "DOSBox is needed: scripts/install_packages.sh installs it";
    std::vector<FixtureEntry> fixture = DifferentialFixture();
    DosSide dos = RunInDosBox(fixture);
    ASSERT_TRUE(dos.Complete) << "DRIFTTST.EXE did not finish its results (" << dos.Records.size()
                              << " scenarios read)\n"
                              << dos.Log;

    SimRun sim = RunOnSim(fixture);
    EXPECT_EQ(sim.End, SimExited);
    EXPECT_EQ(sim.ExitCode, 255) << "the scenarios end through Ctrl-Break";
    EXPECT_EQ(dos.ExitText.substr(0, 3), "255") << "ERRORLEVEL after the scenarios in DOSBox";

    // DRIFT.EXE refuses a DOS older than 3.3 with a message and exit code 1.
    EXPECT_EQ(dos.OldDosText, "drift needs MS-DOS 3.3 or later.\r\n");
    EXPECT_EQ(dos.OldDosExit.substr(0, 1), "1");

    // A Ctrl-C that DOS reports (int 23h) ends the program with 255 too.
    EXPECT_EQ(dos.CtrlCExit.substr(0, 3), "255") << "ERRORLEVEL after DRIFTTST.EXE /C";

    // The vectors the program replaced are back after both ways of ending.
    EXPECT_EQ(dos.VectorsBefore.size(), 12u);
    EXPECT_EQ(dos.VectorsBefore, dos.VectorsAfter) << "int 1Bh, 23h or 24h not put back at exit";

    // Only on the PC: the critical-error handler fails the call, which gives 152.
    ASSERT_FALSE(dos.Records.empty());
    EXPECT_EQ(dos.Records[0].Name, "critical error handler (DOS only)");
    EXPECT_EQ(dos.Records[0].Bytes, std::string("\x03\x98\x53", 3))
        << "int 24h must answer fail (3); the failed call gives 152, a plain failure DOS's 83";
    dos.Records.erase(dos.Records.begin());

    // Only on the PC: a pause of 1,100 ms against the BIOS tick, 20 ticks.
    ASSERT_EQ(dos.Records[0].Name, "pause (DOS only)");
    const std::string& ticks = dos.Records[0].Bytes;
    std::cout << "PauseMs(1100) lasted " << (static_cast<uint8_t>(ticks[0]) | (static_cast<uint8_t>(ticks[1]) << 8))
              << " BIOS ticks (20 expected)\n";
    dos.Records.erase(dos.Records.begin());

    // Only on the PC: the bell's tone ends 75 ms after it began by the clock of the
    // tick count and timer channel 0, in the tick after the one it began in (a tick
    // is 54.9 ms), and the speaker is silent after it.
    ASSERT_EQ(dos.Records[0].Name, "bell (DOS only)");
    const std::string& bell = dos.Records[0].Bytes;
    ASSERT_EQ(bell.size(), 4u);
    int bellTicks = static_cast<uint8_t>(bell[0]) | (static_cast<uint8_t>(bell[1]) << 8);
    std::cout << "the bell's tone lasted " << bellTicks << " BIOS ticks (1 expected)\n";
    EXPECT_EQ(bellTicks, 1);
    EXPECT_EQ(bell[2], 1) << "the tone never started";
    EXPECT_EQ(bell[3], 0) << "the speaker still sounds";
    dos.Records.erase(dos.Records.begin());

    // Only on the PC: a tune of 500 ms by the timer's clock, on the speaker at once
    // and off after it.
    ASSERT_EQ(dos.Records[0].Name, "tune (DOS only)");
    const std::string& tune = dos.Records[0].Bytes;
    ASSERT_EQ(tune.size(), 4u);
    int tuneMs = static_cast<uint8_t>(tune[0]) | (static_cast<uint8_t>(tune[1]) << 8);
    std::cout << "a tune of 500 ms kept the speaker busy " << tuneMs << " ms\n";
    EXPECT_GE(tuneMs, 500);
    EXPECT_LE(tuneMs, 505);
    EXPECT_EQ(tune[2], 1) << "the tune never started";
    EXPECT_EQ(tune[3], 0) << "the speaker still sounds";
    dos.Records.erase(dos.Records.begin());

    // Only on the PC: how deep the scenarios took the stack, against its 8 KB.
    ASSERT_EQ(dos.Records.back().Name, "stack use (DOS only)");
    const std::string& used = dos.Records.back().Bytes;
    int stackUsed = static_cast<uint8_t>(used[0]) | (static_cast<uint8_t>(used[1]) << 8);
    std::cout << "DRIFTTST.EXE used " << stackUsed << " of its 8192 stack bytes\n";
    EXPECT_LT(stackUsed, 8192) << "the stack ran into the bss";
    dos.Records.pop_back();

    ASSERT_EQ(dos.Records.size(), SimScenarioRecords.size());
    for (size_t i = 0; i < dos.Records.size(); i++) {
        const ScenarioRecord& d = dos.Records[i];
        const ScenarioRecord& s = SimScenarioRecords[i];
        ASSERT_EQ(d.Name, s.Name) << "the scenarios ran in another order";
        EXPECT_TRUE(d.Bytes == s.Bytes) << Difference(d, s);
    }
}

}  // namespace
