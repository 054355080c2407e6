// Names as DOS shows them: upper-case 8.3 names, aliases for every other name,
// unique in their directory, the same whenever the directory holds the same names,
// and taken back to the real entry by every operation that takes a name.

#include <unistd.h>

#include <algorithm>
#include <map>

#include "tests/platform/host/linux_disk/linux_disk_test.h"

namespace {

using NameMap = std::map<std::string, std::string>;  // real name -> DOS name

struct AliasCase {
    const char* What;
    NameMap Names;
};

const AliasCase AliasCases[] = {
    {"an upper-case 8.3 name", {{"README.TXT", "README.TXT"}}},
    {"a lower-case 8.3 name", {{"readme.txt", "README.TXT"}, {"noext", "NOEXT"}}},
    {"case twins, one upper case", {{"Pic.ans", "PIC~1.ANS"}, {"PIC.ANS", "PIC.ANS"}}},
    {"case twins, the first in byte order keeps the name",
     {{"Pic.ans", "PIC.ANS"}, {"pIC.ANS", "PIC~1.ANS"}, {"pic.ans", "PIC~2.ANS"}}},
    {"a long name", {{"Long File Name.ansi", "LONGFI~1.ANS"}}},
    {"a long extension", {{"name.longext", "NAME~1.LON"}, {"x.ANSI", "X~1.ANS"}}},
    {"spaces and dots dropped, the last dot starts the extension",
     {{"ab cd.txt", "ABCD~1.TXT"}, {"a.b.c", "AB~1.C"}, {"trailing.", "TRAILI~1"}}},
    {"characters DOS forbids", {{"my+pic;1.ans", "MY_PIC~1.ANS"}, {"a[1]=b", "A_1__B~1"}}},
    {"a dotfile", {{".hidden", "HIDDEN~1"}, {".profile.d", "PROFIL~1.D"}}},
    {"UTF-8 in CP437 upper case where it has the letter",
     {{"caf\xc3\xa9.ans", "CAF\x90~1.ANS"}, {"\xc3\xa8t\xc3\xa9", "ET\x90~1"}, {"\xe2\x82\xac.txt", "_~1.TXT"}}},
    {"an alias never takes a real name",
     {{"LONGFI~1.ANS", "LONGFI~1.ANS"}, {"longfile1.ans", "LONGFI~2.ANS"}, {"longfile2.ans", "LONGFI~3.ANS"}}},
    {"ten and more collisions shorten the base",
     {{"collision01.ans", "COLLIS~1.ANS"},
      {"collision02.ans", "COLLIS~2.ANS"},
      {"collision03.ans", "COLLIS~3.ANS"},
      {"collision04.ans", "COLLIS~4.ANS"},
      {"collision05.ans", "COLLIS~5.ANS"},
      {"collision06.ans", "COLLIS~6.ANS"},
      {"collision07.ans", "COLLIS~7.ANS"},
      {"collision08.ans", "COLLIS~8.ANS"},
      {"collision09.ans", "COLLIS~9.ANS"},
      {"collision10.ans", "COLLI~10.ANS"},
      {"collision11.ans", "COLLI~11.ANS"}}},
};

const uint8_t EveryEntry = AttrHidden | AttrSystem | AttrDirectory;

class LinuxDiskNames : public LinuxDiskTest {};

// Each file holds its real name, so opening it by its DOS name shows which entry
// the name reached.
TEST_F(LinuxDiskNames, ListsDosNamesAndOpensTheEntryEachNames) {
    int n = 0;
    for (const AliasCase& c : AliasCases) {
        std::string directory = "CASE" + std::to_string(n++);
        for (const auto& [real, dos] : c.Names) MakeFile(directory + "/" + real, real);
        NameMap listed;
        std::vector<Match> matches = Search(directory + "\\*.*", EveryEntry);
        std::vector<std::string> order;
        for (const Match& m : matches) {
            if (m.Name == "." || m.Name == "..") continue;
            uint8_t code;
            std::string real = ReadDosFile(directory + "\\" + m.Name, FileAccess::ReadOnly, code);
            EXPECT_EQ(code, 0) << c.What << ": " << m.Name;
            listed[real] = m.Name;
            order.push_back(real);
        }
        EXPECT_EQ(listed, c.Names) << c.What;
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << c.What << ": directory order is byte order";
    }
}

TEST_F(LinuxDiskNames, AliasesAreTheSameForTheSameNamesWhateverTheOrderOfCreation) {
    std::vector<std::string> names = {"Long Name One.ans", "long name two.ans", "LONG.ANS", "long.ans", "Long.Ans"};
    for (const std::string& name : names) MakeFile("FIRST/" + name);
    std::reverse(names.begin(), names.end());
    for (const std::string& name : names) MakeFile("SECOND/" + name);
    std::vector<std::string> first = Names(Search("FIRST\\*.*", 0));
    EXPECT_EQ(first, Names(Search("FIRST\\*.*", 0)));
    EXPECT_EQ(first, Names(Search("SECOND\\*.*", 0)));
    EXPECT_EQ(first,
              (std::vector<std::string>{"LONG.ANS", "LONGNA~1.ANS", "LONG~1.ANS", "LONGNA~2.ANS", "LONG~2.ANS"}));
}

TEST_F(LinuxDiskNames, ChangeDirectoryTakesAliasesAndNamesInAnyCase) {
    MakeFile("Long Directory Name/inner.ans");
    MakeDirectory("ART");
    MakeDirectory("Art");
    struct Step {
        const char* Argument;
        const char* Linux;  // relative to Root
        const char* Dos;    // after RootDos
    };
    const Step steps[] = {
        {"LONGDI~1", "/Long Directory Name", "\\LONGDI~1"},
        {"..", "", ""},
        {"longdi~1\\", "/Long Directory Name", "\\LONGDI~1"},
        {"..\\ART", "/ART", "\\ART"},
        {"..\\art~1", "/Art", "\\ART~1"},
        {"\\", "/", ""},
    };
    for (const Step& step : steps) {
        ChangeDirectory(step.Argument);
        EXPECT_EQ(PendingIoError(), 0) << step.Argument;
        if (std::string(step.Linux) == "/") {
            EXPECT_EQ(CurrentLinux(), "/");
            EXPECT_EQ(CurrentDos(), "C:\\");
        } else {
            EXPECT_EQ(CurrentLinux(), Root + step.Linux) << step.Argument;
            EXPECT_EQ(CurrentDos(), RootDos + step.Dos) << step.Argument;
        }
    }
}

TEST_F(LinuxDiskNames, TheCurrentDirectoryIsGivenInDosNamesAndLeadsBackToItself) {
    MakeDirectory(".config/Pictures of 1996");
    Enter(".config/Pictures of 1996");
    std::string dos = CurrentDos();
    EXPECT_EQ(dos, RootDos + "\\CONFIG~1\\PICTUR~1");
    ChangeDirectory("C:\\");
    ChangeDirectory(dos.c_str());
    EXPECT_EQ(PendingIoError(), 0);
    EXPECT_EQ(CurrentLinux(), Root + "/.config/Pictures of 1996");
}

// DOS names a directory in at most 63 characters after "C:\": a deeper one is
// given as its deepest ancestor that fits, which leads back to that ancestor.
TEST_F(LinuxDiskNames, ADirectoryDeeperThanDosCanNameIsGivenAsItsDeepestNameableAncestor) {
    std::string path, dos = RootDos;
    std::string fits;
    for (int level = 0; level < 12; level++) {
        std::string name = "LEVEL" + std::to_string(level);
        path += (level ? "/" : "") + name;
        dos += "\\" + name;
        if (dos.size() - 3 <= 63) fits = dos;
    }
    ASSERT_GT(dos.size() - 3, 63u);
    MakeDirectory(path);
    Enter(path);
    EXPECT_EQ(CurrentDos(), fits);
    ChangeDirectory(CurrentDos().c_str());
    EXPECT_EQ(PendingIoError(), 0);
    EXPECT_EQ(CurrentDos(), fits);
}

// Entered through a link, ".." comes back through it, as DOS knows no links.
TEST_F(LinuxDiskNames, DotDotAfterEnteringALinkComesBackThroughIt) {
    MakeDirectory("ELSEWHERE/ART");
    MakeDirectory("HOME");
    MakeLink("HOME/ART", Root + "/ELSEWHERE/ART");
    Enter("HOME");
    ChangeDirectory("ART");
    ChangeDirectory("..");
    EXPECT_EQ(PendingIoError(), 0);
    EXPECT_EQ(CurrentLinux(), Root + "/HOME");
    EXPECT_EQ(CurrentDos(), RootDos + "\\HOME");
}

// A directory that may be passed through but not listed (mode 311): its entries
// are still reached by their names in any case. Root lists every directory, so
// the listing's failure is injected as well.
TEST_F(LinuxDiskNames, EntriesOfADirectoryThatCannotBeListedAreReachedByName) {
    MakeFile("PRIVATE/pic.ans", "pic");
    MakeDirectory("PRIVATE/inner");
    MakeDirectory("PRIVATE", 0311);
    MakeUnlistable("PRIVATE");
    EXPECT_TRUE(Search("PRIVATE\\*.*", AttrDirectory).empty());
    EXPECT_EQ(LastFindError, DosAccessDenied);  // the listing fails
    uint8_t code;
    EXPECT_EQ(ReadDosFile("PRIVATE\\PIC.ANS", FileAccess::ReadOnly, code), "pic");
    EXPECT_EQ(code, 0);
    ChangeDirectory("private\\INNER");
    EXPECT_EQ(PendingIoError(), 0);
    EXPECT_EQ(CurrentLinux(), Root + "/PRIVATE/inner");
    EXPECT_EQ(CurrentDos(), RootDos + "\\PRIVATE\\INNER");
}

}  // namespace
