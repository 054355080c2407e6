// The command line of the Linux program: the Linux path a user types becomes the
// DOS argument it names, so that the system's start-up treats it as on DOS.

#include "ansi/canvas.h"
#include "host_files_test.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/emulated/pc.h"
#include "platform/host/host.h"
#include "platform/sim/scripted_clock.h"
#include "shell/shell.h"

namespace {

class CommandLineTest : public HostFilesTest {
  protected:
    void SetUp() override {
        HostFilesTest::SetUp();
        MakeFile("ART/Pic.ans", "pic");
        MakeFile("ART/PIC.ANS", "PIC");
        MakeFile("ART/one.ans", "ONE");
        MakeFile("ART/Long Picture Name.ansi", "LONG");
        MakeFile("PICS/a.ans");
        MakeFile("PICS/b.ans");
        MakeDirectory("Art Gallery");
        Enter("ART");
    }

    // The first argument as the system reads it after the Linux program took argv.
    std::string Argument(std::vector<std::string> arguments) {
        std::vector<char*> argv{const_cast<char*>("drift")};
        for (std::string& a : arguments) argv.push_back(a.data());
        StartHostFiles(static_cast<int>(argv.size()), argv.data());
        BoundedText<255> argument;
        ArgumentText(1, argument);
        return Text(argument);
    }
};

TEST_F(CommandLineTest, PutsLinuxPathsInDosForm) {
    struct ArgumentCase {
        std::string Typed;
        std::string Dos;
    };
    const ArgumentCase cases[] = {
        {"one.ans", "ONE.ANS"},
        {"Pic.ans", "PIC~1.ANS"},
        {"PIC.ANS", "PIC.ANS"},
        {"Long Picture Name.ansi", "LONGPI~1.ANS"},
        {"./one.ans", "ONE.ANS"},
        {"../PICS/a.ans", "..\\PICS\\A.ANS"},
        {"../PICS/", "..\\PICS\\"},
        {"../PICS", "..\\PICS\\"},  // a directory is meant as the directory
        {"..", "..\\"},
        {".", ".\\"},
        {"../Art Gallery", "..\\ARTGAL~1\\"},
        {"*.ans", "*.ans"},
        {"../PICS/*.ans", "..\\PICS\\*.ans"},
        {"../Art Gallery/*.ANS", "..\\ARTGAL~1\\*.ANS"},
        {"missing.ans", "missing.ans"},
        {"no such.ans", "no_such.ans"},
        {"missing/dir/x.ans", "missing\\dir\\x.ans"},
        {Root + "/ART/one.ans", RootDos + "\\ART\\ONE.ANS"},
        {Root + "/PICS/", RootDos + "\\PICS\\"},
        {Root + "//PICS/../ART/./Pic.ans", RootDos + "\\ART\\PIC~1.ANS"},
        {"/", "C:\\"},
        {"/..", "C:\\"},
        // DOS's own form is taken as it stands.
        {"ART\\", "ART\\"},
        {"..\\PICS\\*.ANS", "..\\PICS\\*.ANS"},
        {"C:\\TMP", "C:\\TMP"},
        {"d:", "d:"},
    };
    for (const ArgumentCase& c : cases) EXPECT_EQ(Argument({c.Typed}), c.Dos) << c.Typed;
}

TEST_F(CommandLineTest, TakesOnlyTheFirstArgumentAndNoneWhenItIsEmpty) {
    EXPECT_EQ(Argument({"one.ans", "PIC.ANS"}), "ONE.ANS");
    EXPECT_EQ(ArgumentCount(), 1);
    Argument({});
    EXPECT_EQ(ArgumentCount(), 0);
    Argument({""});
    EXPECT_EQ(ArgumentCount(), 0);
}

// The system takes 79 characters of a name: an absolute path longer than that in
// DOS form is given relative to the current directory.
TEST_F(CommandLineTest, PrefersTheRelativeFormWhenTheAbsoluteOneIsTooLong) {
    std::string path = "ART";
    std::string dos;
    while ((RootDos + "\\ART" + dos + "\\X.ANS").size() <= 79) {
        path += "/DEEPER";
        dos += "\\DEEPER";
    }
    MakeFile(path + "/X.ANS");
    EXPECT_EQ(Argument({Root + "/" + path + "/X.ANS"}), dos.substr(1) + "\\X.ANS");
    Enter("PICS");
    EXPECT_EQ(Argument({Root + "/" + path + "/X.ANS"}), "..\\ART" + dos + "\\X.ANS");
}

void StartTheSystem() {
    StartConsole();
    InitInterpreter();
    StartUp();
}

struct StartCase {
    const char* Typed;
    const char* FileMask;
    const char* Directory;  // after RootDos
};

// Start-up over the translated argument: the mask and the directory change it leads
// to, as they would be on DOS.
TEST_F(CommandLineTest, StartUpGetsTheMaskAndDirectoryTheLinuxPathMeans) {
    const StartCase cases[] = {
        {"", "*.*", "\\ART"},        {"../PICS/*.ans", "*.ans", "\\PICS"},    {"../PICS", "*.*", "\\PICS"},
        {"*.ans", "*.ans", "\\ART"}, {"missing.ans", "missing.ans", "\\ART"}, {"../Art Gallery/", "*.*", "\\ARTGAL~1"},
    };
    for (const StartCase& c : cases) {
        Enter("ART");
        std::vector<char*> argv{const_cast<char*>("drift"), const_cast<char*>(c.Typed)};
        StartHostFiles(*c.Typed ? 2 : 1, argv.data());
        ResetEmulatedPc(true);
        ResetScriptedClock();
        EXPECT_EQ(SimCall(StartTheSystem).ExitCode, -1) << c.Typed;  // returned: the browser's turn
        EXPECT_EQ(Text(FileMask), c.FileMask) << c.Typed;
        EXPECT_EQ(CurrentDos(), RootDos + c.Directory) << c.Typed;
        DiscardPendingIoError();
    }
}

TEST_F(CommandLineTest, AFileNamedOnTheCommandLineIsViewedAndTheProgramEnds) {
    for (const char* typed : {"Pic.ans", "PIC.ANS", "../ART/one.ans"}) {
        std::string expected = typed == std::string("Pic.ans")   ? "pic"
                               : typed == std::string("PIC.ANS") ? "PIC"
                                                                 : "ONE";
        std::vector<char*> argv{const_cast<char*>("drift"), const_cast<char*>(typed)};
        StartHostFiles(2, argv.data());
        ResetEmulatedPc(true);
        ResetScriptedClock();
        std::string firstWaitRow1;
        SimOnKeyWait([&firstWaitRow1] {
            for (int column = 0; firstWaitRow1.size() < 80; column++) {
                firstWaitRow1 += static_cast<char>(Pc.VideoMemory[2 * column]);
            }
        });
        SimKeys(1, {SimEsc});
        EXPECT_EQ(SimCall(StartTheSystem).ExitCode, 0) << typed;
        EXPECT_EQ(firstWaitRow1.substr(0, expected.size()), expected) << typed;
        EXPECT_EQ(CurrentDos(), RootDos + "\\ART") << typed;
    }
}

}  // namespace
