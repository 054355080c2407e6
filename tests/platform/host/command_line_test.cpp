// The command line of the Linux program: the Linux path a user types becomes the
// DOS argument it names, so that the system's start-up treats it as on DOS.

#include <unistd.h>

#include "ansi/interpreter.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/emulated/pc.h"
#include "platform/host/command_line.h"
#include "platform/host/linux_disk/dos_form.h"
#include "platform/sim/scripted_clock.h"
#include "shell/shell.h"
#include "tests/platform/host/linux_disk/linux_disk_test.h"

namespace {

class CommandLine : public LinuxDiskTest {
  protected:
    void SetUp() override {
        LinuxDiskTest::SetUp();
        MakeFile("ART/Pic.ans", "pic");
        MakeFile("ART/PIC.ANS", "PIC");
        MakeFile("ART/one.ans", "ONE");
        MakeFile("ART/Long Picture Name.ansi", "LONG");
        MakeFile("PICS/a.ans");
        MakeFile("PICS/b.ans");
        MakeDirectory("Art Gallery");
        Enter("ART");
    }

    // The argument as the system reads it after the Linux program took it.
    std::string Argument(const std::string& typed) {
        StartHostFiles(typed.c_str());
        BoundedText<255> argument;
        ArgumentText(1, argument);
        return Text(argument);
    }
};

TEST_F(CommandLine, PutsLinuxPathsInDosForm) {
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
    for (const ArgumentCase& c : cases) EXPECT_EQ(Argument(c.Typed), c.Dos) << c.Typed;
}

TEST_F(CommandLine, NoArgumentGivesAnEmptyCommandTail) {
    Argument("one.ans");
    EXPECT_EQ(ArgumentCount(), 1);
    StartHostFiles(nullptr);
    EXPECT_EQ(ArgumentCount(), 0);
}

// The system takes 79 characters of a name: an absolute path longer than that in
// DOS form is given relative to the current directory.
TEST_F(CommandLine, PrefersTheRelativeFormWhenTheAbsoluteOneIsTooLong) {
    std::string path = "ART";
    std::string dos;
    while ((RootDos + "\\ART" + dos + "\\X.ANS").size() <= 79) {
        path += "/DEEPER";
        dos += "\\DEEPER";
    }
    MakeFile(path + "/X.ANS");
    EXPECT_EQ(Argument(Root + "/" + path + "/X.ANS"), dos.substr(1) + "\\X.ANS");
    Enter("PICS");
    EXPECT_EQ(Argument(Root + "/" + path + "/X.ANS"), "..\\ART" + dos + "\\X.ANS");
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
TEST_F(CommandLine, StartUpGetsTheMaskAndDirectoryTheLinuxPathMeans) {
    const StartCase cases[] = {
        {"", "*.*", "\\ART"},        {"../PICS/*.ans", "*.ans", "\\PICS"},    {"../PICS", "*.*", "\\PICS"},
        {"*.ans", "*.ans", "\\ART"}, {"missing.ans", "missing.ans", "\\ART"}, {"../Art Gallery/", "*.*", "\\ARTGAL~1"},
    };
    for (const StartCase& c : cases) {
        Enter("ART");
        StartHostFiles(*c.Typed ? c.Typed : nullptr);
        ResetEmulatedPc(true);
        ResetScriptedClock();
        EXPECT_EQ(SimCall(StartTheSystem).ExitCode, -1) << c.Typed;  // returned: the browser's turn
        EXPECT_EQ(Text(Browser.FileMask), c.FileMask) << c.Typed;
        EXPECT_EQ(CurrentDos(), RootDos + c.Directory) << c.Typed;
        DiscardPendingIoError();
    }
}

TEST_F(CommandLine, AFileNamedOnTheCommandLineIsViewedAndTheProgramEnds) {
    for (const char* typed : {"Pic.ans", "PIC.ANS", "../ART/one.ans"}) {
        std::string expected = typed == std::string("Pic.ans")   ? "pic"
                               : typed == std::string("PIC.ANS") ? "PIC"
                                                                 : "ONE";
        StartHostFiles(typed);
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

// What a shell makes of *.ans: the files shown in turn in the order given, ] for
// the next (after the last, the first again) and [ for the one before, each under
// the name typed; Esc ends the program.
TEST_F(CommandLine, SeveralFilesAreShownInTurnAndEscEndsTheProgram) {
    StartHostFiles(nullptr);
    StartHostPictures({"one.ans", "Long Picture Name.ansi", "../ART/Pic.ans"});
    ResetEmulatedPc(true);
    ResetScriptedClock();
    std::vector<std::string> shown;
    SimOnKeyWait([&shown] {
        std::string name, title;
        uint32_t serial;
        PictureShownName(name, title, serial);
        shown.push_back(name + ": " + std::string(reinterpret_cast<const char*>(Pc.VideoMemory), 1));
    });
    for (int key : std::vector<int>{']', ']', ']', '[', '[', SimEsc}) SimKeysLater(10, {key});
    EXPECT_EQ(SimCall(StartTheSystem).ExitCode, 0);
    StartHostPictures({});
    EXPECT_EQ(shown, (std::vector<std::string>{"one.ans: O", "Long Picture Name.ansi: L", "Pic.ans: p", "one.ans: O",
                                               "Pic.ans: p", "Long Picture Name.ansi: L"}));
    EXPECT_EQ(CurrentDos(), RootDos + "\\ART");
}

// ---- checking the command line ----

// Root passes every permission check; permissions are tried as nobody then.
class AsAnotherUser {
  public:
    AsAnotherUser() : Switched(geteuid() == 0) {
        if (Switched) {
            EXPECT_TRUE(setegid(65534) == 0 && seteuid(65534) == 0);
        }
    }
    ~AsAnotherUser() {
        if (Switched) {
            EXPECT_TRUE(seteuid(0) == 0 && setegid(0) == 0);
        }
    }

  private:
    bool Switched;
};

// The words stay for the Argument the command line points at.
HostCommandLine Read(std::vector<std::string> words) {
    static std::vector<std::string> kept;
    kept = std::move(words);
    std::vector<char*> argv{const_cast<char*>("drift")};
    for (std::string& w : kept) argv.push_back(w.data());
    return ReadHostCommandLine(static_cast<int>(argv.size()), argv.data());
}

struct RefusalCase {
    std::vector<std::string> Words;
    std::string Error;
};

// Everything that names nothing drift can show is refused with the usual line.
TEST_F(CommandLine, RefusesWhatNamesNothingDriftCanShow) {
    MakeFifo("ART/FIFO.ANS");
    MakeSocket("ART/SOCKET");
    MakeLink("ART/BROKEN.ANS", "nowhere.ans");
    MakeFile("ART/.hidden.ans", "x");
    const RefusalCase cases[] = {
        {{"/nonexistent/one.ans"}, "drift: /nonexistent/one.ans: No such file or directory"},
        {{"/nonexistent/dir/"}, "drift: /nonexistent/dir/: No such file or directory"},
        {{"nosuch.ans"}, "drift: nosuch.ans: No such file or directory"},
        {{"../NOSUCH/*.ans"}, "drift: ../NOSUCH/*.ans: No such file or directory"},
        {{""}, "drift: : No such file or directory"},
        {{"BROKEN.ANS"}, "drift: BROKEN.ANS: broken symbolic link"},
        {{"one.ans/"}, "drift: one.ans/: Not a directory"},
        {{"one.ans/x.ans"}, "drift: one.ans/x.ans: Not a directory"},
        {{"FIFO.ANS"}, "drift: FIFO.ANS: not a picture file but a FIFO"},
        {{"SOCKET"}, "drift: SOCKET: not a picture file but a socket"},
        {{"/dev/zero"}, "drift: /dev/zero: not a picture file but a device"},
        {{".hidden.ans"}, "drift: .hidden.ans: a hidden file (its name begins with \".\"), which drift does not show"},
        {{"-x"}, "drift: -x: unknown option (drift --help lists the options)"},
        {{"--verbose", "one.ans"}, "drift: --verbose: unknown option (drift --help lists the options)"},
        // Several names are files shown in turn: each must be one.
        {{"one.ans", ".."}, "drift: ..: not a file: drift shows several files in turn, or one directory or pattern"},
        {{"one.ans", "nosuch.ans"}, "drift: nosuch.ans: No such file or directory"},
        // DOS's form is checked as the file services resolve it.
        {{"NOSUCH.ANS\\"}, "drift: NOSUCH.ANS\\: No such file or directory"},
        {{"..\\NOSUCH\\*.ANS"}, "drift: ..\\NOSUCH\\*.ANS: No such file or directory"},
        {{"C:\\NOSUCH.ANS"}, "drift: C:\\NOSUCH.ANS: No such file or directory"},
        {{"d:"}, "drift: d:: no such drive (on Linux, C: is the root of the file system and the only drive)"},
        // Names that would retitle or clear the terminal, or forge a line, are escaped.
        {{"\x1b]0;owned\a.ans"}, "drift: $'\\e]0;owned\\a.ans': No such file or directory"},
        {{"a\ndrift: b"}, "drift: $'a\\ndrift: b': No such file or directory"},
        {{"--\x1b[2J"}, "drift: $'--\\e[2J': unknown option (drift --help lists the options)"},
    };
    for (const RefusalCase& c : cases) {
        HostCommandLine line = Read(c.Words);
        EXPECT_EQ(line.Request, HostRefuse) << c.Words[0];
        EXPECT_EQ(line.Error, c.Error) << c.Words[0];
    }
}

TEST_F(CommandLine, RefusesWhatCannotBeRead) {
    MakeFile("ART/LOCKED.ANS", "x", 0);
    MakeDirectory("LOCKED", 0);
    MakeFile("HIDDEN/PIC.ANS");
    MakeDirectory("HIDDEN", 0711);  // searchable, but its names cannot be read
    const RefusalCase cases[] = {
        {{"LOCKED.ANS"}, "drift: LOCKED.ANS: Permission denied"},
        {{"../LOCKED"}, "drift: ../LOCKED: Permission denied"},
        {{"../LOCKED/*.ANS"}, "drift: ../LOCKED/*.ANS: Permission denied"},
        {{"../LOCKED/X/Y.ANS"}, "drift: ../LOCKED/X/Y.ANS: " + Root + "/LOCKED: Permission denied"},
        {{"../HIDDEN/PIC.ANS"}, "drift: ../HIDDEN/PIC.ANS: " + Root + "/HIDDEN: Permission denied"},
        {{"..\\LOCKED\\"}, "drift: ..\\LOCKED\\: Permission denied"},
    };
    AsAnotherUser nobody;
    for (const RefusalCase& c : cases) {
        HostCommandLine line = Read(c.Words);
        EXPECT_EQ(line.Request, HostRefuse) << c.Words[0];
        EXPECT_EQ(line.Error, c.Error) << c.Words[0];
    }
}

TEST_F(CommandLine, TakesFilesDirectoriesAndPatternsThatMatchNothing) {
    MakeLink("ART/LINKED.ANS", "one.ans");
    for (const char* typed : {"one.ans", "LINKED.ANS", "../ART", "../PICS/", ".", "/", "*.ans", "*.nothing",
                              "../PICS/*.xyz", "..\\ART\\..\\", "..\\PICS\\*.ANS", "C:\\", "-", "--x"}) {
        std::vector<std::string> words{typed};
        if (typed[0] == '-') {
            MakeFile(std::string("ART/") + typed);
            words.insert(words.begin(), "--");  // "--" ends the options
        }
        HostCommandLine line = Read(words);
        EXPECT_EQ(line.Request, HostRun) << typed << ": " << line.Error;
        EXPECT_STREQ(line.Argument, typed);
    }
    HostCommandLine none = Read({});
    EXPECT_EQ(none.Request, HostRun);
    EXPECT_EQ(none.Argument, nullptr);
    // Several files, as a shell expands a pattern, in their case as found.
    HostCommandLine several = Read({"ONE.ANS", "Pic.ans", "../PICS/a.ans"});
    EXPECT_EQ(several.Request, HostRun) << several.Error;
    EXPECT_EQ(several.Argument, nullptr);
    EXPECT_EQ(several.Pictures, (std::vector<std::string>{"one.ans", "Pic.ans", "../PICS/a.ans"}));
}

TEST_F(CommandLine, HelpAndVersionComeBeforeEverythingAfterThem) {
    EXPECT_EQ(Read({"--help"}).Request, HostShowHelp);
    EXPECT_EQ(Read({"-h", "nosuch.ans"}).Request, HostShowHelp);
    EXPECT_EQ(Read({"--version", "-x"}).Request, HostShowVersion);
    EXPECT_EQ(Read({"-x", "--help"}).Request, HostRefuse);
    EXPECT_EQ(Read({"--", "--help"}).Request, HostRefuse);  // a file named --help that is not there
}

// A path whose DOS form is longer than the system takes is refused, not cut.
TEST_F(CommandLine, RefusesAPathTooLongForDos) {
    Enter("PICS");  // the shorter form is ..\ART\DEEPER\...
    std::string path = "ART";
    while (("..\\" + path + "\\").size() <= 67) path += "/DEEPER";
    MakeDirectory(path);
    MakeFile(path + "/X.ANS");
    std::string file = "../" + path + "/X.ANS";
    EXPECT_EQ(Read({file}).Request, HostRun) << Read({file}).Error;  // a file needs no directory change
    HostCommandLine directory = Read({"../" + path});
    EXPECT_EQ(directory.Request, HostRefuse);
    EXPECT_NE(directory.Error.find("too long for DOS"), std::string::npos) << directory.Error;
    while (("..\\" + path + "\\X.ANS").size() <= 79) path += "/DEEPER";
    MakeFile(path + "/X.ANS");
    EXPECT_EQ(Read({"../" + path + "/X.ANS"}).Request, HostRefuse);
}

}  // namespace
