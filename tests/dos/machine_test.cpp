// DRIFT.EXE on the display adapters DOSBox can be: without a VGA it says what it
// needs in one line, ends with exit code 1 and leaves the screen exactly as it was;
// with one it runs (the browser, left with an Esc typed ahead) and ends with 0.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/dos/dosbox_run.h"

namespace {

// SETMODE ?'s report: bytes 6 and 7 are the cursor shape, which the program's end
// leaves visible (lines 7 to 8) whatever it was.
const size_t CursorShapeAt = 6;

struct MachineCase {
    const char* Machine;
    bool Vga;
};

const MachineCase MachineCases[] = {
    {"hercules", false}, {"cga", false}, {"ega", false}, {"vgaonly", true}, {"svga_s3", true},
};

// Runs DRIFT.EXE with arguments once on a DOSBox machine: SETMODE's reports of the
// screen before and after in BEFORE.BIN and AFTER.BIN, drift's standard output in
// OUT.TXT, its exit code in RC.TXT ("0", "1" or "other"); an Esc typed ahead when
// asked. False when DOSBox did not end.
bool RunDriftOnce(const ScratchDirectory& scratch, const std::string& machine, const std::string& arguments,
                  bool escTypedAhead) {
    MakeDirectories(scratch / "c");
    MakeDirectories(scratch / "d");
    std::filesystem::copy_file(DRIFT_DOS_EXE, scratch / "d/DRIFT.EXE");
    std::filesystem::copy_file(DRIFT_DOS_TEST_EXE, scratch / "d/DRIFTTST.EXE");
    std::filesystem::copy_file(DRIFT_DOS_SETMODE_COM, scratch / "d/SETMODE.COM");
    WriteWholeFile(scratch / "d/RUN.BAT", std::string("@echo off\r\n"
                                                      "c:\r\n"
                                                      "d:\\setmode ? > d:\\before.bin\r\n") +
                                              (escTypedAhead ? "d:\\drifttst /K\r\n" : "") + "d:\\drift.exe" +
                                              arguments +
                                              " > d:\\out.txt\r\n"
                                              "if errorlevel 2 goto other\r\n"
                                              "if errorlevel 1 goto one\r\n"
                                              "echo 0> d:\\rc.txt\r\n"
                                              "goto after\r\n"
                                              ":one\r\n"
                                              "echo 1> d:\\rc.txt\r\n"
                                              "goto after\r\n"
                                              ":other\r\n"
                                              "echo other> d:\\rc.txt\r\n"
                                              ":after\r\n"
                                              "d:\\setmode ? > d:\\after.bin\r\n"
                                              "exit\r\n");
    WriteDosBoxSettings(scratch / "machine.conf", machine);
    ChildProcess dosbox;
    dosbox.Start(
        DosBoxCommandLine({"mount c \"" + (scratch / "c") + "\"", "mount d \"" + (scratch / "d") + "\"", "d:\\run.bat"},
                          scratch / "machine.conf"),
        DosBoxEnvironment(""), scratch / "dosbox.log");
    bool ended = dosbox.Wait(60);
    dosbox.Stop();
    return ended;
}

class OnMachine : public ::testing::TestWithParam<MachineCase> {};

TEST_P(OnMachine, DriftRunsOnAVgaAndRefusesAnythingElse) {
    const MachineCase& c = GetParam();
    ASSERT_TRUE(CommandExists("dosbox")) << "DOSBox is needed: scripts/install_packages.sh installs it";
    ScratchDirectory scratch;
    ASSERT_TRUE(RunDriftOnce(scratch, c.Machine, "", c.Vga)) << c.Machine << ": DOSBox did not end\n"
                                                             << ReadWholeFile(scratch / "dosbox.log");

    std::string before = ReadWholeFile(scratch / "d/BEFORE.BIN"), after = ReadWholeFile(scratch / "d/AFTER.BIN");
    ASSERT_EQ(before.size(), 15u) << c.Machine << ": SETMODE ? wrote no report";
    if (c.Vga) {
        EXPECT_EQ(ReadWholeFile(scratch / "d/OUT.TXT"), "");
        EXPECT_EQ(ReadWholeFile(scratch / "d/RC.TXT").substr(0, 1), "0") << c.Machine;
        before.erase(CursorShapeAt, 2);
        after.erase(CursorShapeAt, 2);
    } else {
        EXPECT_EQ(ReadWholeFile(scratch / "d/OUT.TXT"), "drift needs a VGA.\r\n") << c.Machine;
        EXPECT_EQ(ReadWholeFile(scratch / "d/RC.TXT").substr(0, 1), "1") << c.Machine;
    }
    EXPECT_EQ(before, after) << c.Machine << ": the screen was not left as it was";
}

INSTANTIATE_TEST_SUITE_P(DosBox, OnMachine, ::testing::ValuesIn(MachineCases),
                         [](const ::testing::TestParamInfo<MachineCase>& info) { return info.param.Machine; });

// DRIFT /? prints its usage on standard output, redirected here, and ends with
// exit code 0 without touching the screen.
TEST(DosBoxCommandLine, SlashQuestionMarkPrintsTheUsageAndEndsWithZero) {
    ASSERT_TRUE(CommandExists("dosbox")) << "DOSBox is needed: scripts/install_packages.sh installs it";
    ScratchDirectory scratch;
    ASSERT_TRUE(RunDriftOnce(scratch, "svga_s3", " /?", false)) << "DOSBox did not end\n"
                                                                << ReadWholeFile(scratch / "dosbox.log");

    std::string out = ReadWholeFile(scratch / "d/OUT.TXT");
    EXPECT_EQ(out.rfind("drift: a viewer for ANSI art on a VGA PC\r\n", 0), 0u) << out;
    EXPECT_NE(out.find("  DRIFT ART              the browser, in the directory ART\r\n"), std::string::npos) << out;
    EXPECT_EQ(ReadWholeFile(scratch / "d/RC.TXT").substr(0, 1), "0");
    EXPECT_EQ(ReadWholeFile(scratch / "d/BEFORE.BIN"), ReadWholeFile(scratch / "d/AFTER.BIN"))
        << "the screen was not left as it was";
}

}  // namespace
