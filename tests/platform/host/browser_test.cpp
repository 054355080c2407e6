// The browser of the Linux program over real directories: the real names in the
// catalogue and on the screen, their elision, every order, finding and the
// filter, going up, row 25 and the messages of entries that cannot be shown.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ansi/interpreter.h"
#include "browser/browser.h"
#include "platform/console.h"
#include "platform/emulated/pc.h"
#include "platform/host/linux_disk/linux_disk.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/sim/scripted_clock.h"
#include "shell/shell.h"
#include "tests/platform/host/linux_disk/linux_disk_test.h"
#include "tests/support/sauce_record.h"

namespace {

class LinuxBrowser : public LinuxDiskTest {
  protected:
    void SetUp() override {
        LinuxDiskTest::SetUp();
        ResetEmulatedPc(true);
        ResetScriptedClock();
        SetCatalogueEntries(MostListedEntries);
        UseHostFace(true);
        Browser.ListSort = SortKey::ByName;
        Browser.ListFilter.Length = 0;
        AssignText(Browser.FileMask, "*.*");
        AssignText(StartState.Directory, "C:\\");
        Browser.LastDrive = 'C';
        DiscardPendingIoError();
    }

    // Lists the directory (relative to Root) as the browser first shows it.
    void List(const std::string& path) {
        Enter(path);
        BuildCatalogue();
        Browser.TopIndex = 0;
        Browser.CursorIndex = 0;
    }

    // Runs the browser with keys (strings are typed, SimDown and the like as they
    // are) until it waits for more or returns.
    void Browse(const std::vector<std::vector<int>>& keys) {
        for (const std::vector<int>& key : keys) SimKeysLater(1, key);
        SimCall([this] {
            StartConsole();
            Result = RunBrowser();
        });
    }

    BrowserResult Result = BrowserResult::Picked;  // what the last Browse's RunBrowser returned
};

std::vector<int> Typed(const std::string& text) {
    std::vector<int> keys;
    for (unsigned char c : text) keys.push_back(c);
    return keys;
}

std::string ListedNames() {
    std::string names;
    for (uint16_t i = 0; i < Browser.ListedCount; i++) names += (i ? "|" : "") + Text(ShownNameOf(SlotAt(i)));
    return names;
}

std::string Row(int row, int first = 1, int last = 80) {
    std::string text;
    for (int column = first; column <= last; column++)
        text += static_cast<char>(Pc.VideoMemory[(row - 1) * 160 + (column - 1) * 2]);
    return text;
}

uint8_t RowAttribute(int row, int column) { return Pc.VideoMemory[(row - 1) * 160 + (column - 1) * 2 + 1]; }

std::string Highlighted() { return Text(ShownNameOf(SlotAt(Browser.CursorIndex))); }

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

// Long names with spaces, UTF-8 and names that collide as aliases are listed as
// they are (CP437, a stand-in for what it lacks), folders first, no drives, in
// name order whatever their case; the alias is what Enter hands the viewer, and
// it opens the file.
TEST_F(LinuxBrowser, ListsRealNamesAndHandsOnTheirAliases) {
    MakeDirectory("ART/Sub Folder");
    MakeFile("ART/mt-black sheep.ans", "a");
    MakeFile("ART/ANSI_Star_Wars_Episode_I.ans", "b");
    MakeFile("ART/ANSI_Star_Wars_Episode_II.ans", "c");
    MakeFile("ART/zebra.ANS", "d");
    MakeFile("ART/Caf\xC3\xA9.ans", "e");
    MakeFile("ART/\xE6\x97\xA5\xE6\x9C\xAC.ans", "f");
    List("ART");
    EXPECT_EQ(ListedNames(),
              "..|Sub Folder|ANSI_Star_Wars_Episode_I.ans|ANSI_Star_Wars_Episode_II.ans|Caf\x82.ans|mt-black "
              "sheep.ans|zebra.ANS|\xA8\xA8.ans");

    // The two Star Wars names share a start; each hands on its own alias.
    std::vector<std::string> opened;
    for (int i = 2; i <= 3; i++) {
        Browser.CursorIndex = static_cast<int16_t>(i);
        Browser.TopIndex = 0;
        Browse({{SimEnter}});
        uint8_t code;
        opened.push_back(ReadDosFile(Text(Browser.SelectedName), FileAccess::ReadOnly, code));
        EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"b", "c"}));
}

// A name too long for its 15 cells keeps its start and its extension.
TEST_F(LinuxBrowser, ElidesLongNamesKeepingTheExtension) {
    struct Case {
        const char* Name;
        const char* Shown;
    };
    const Case cases[] = {
        {"short.ans", "short.ans"},
        {"exactly15chars.", "exactly15chars."},
        {"ANSI_Star_Wars_Episode_I.ans", "ANSI_Star_~.ans"},
        {"a very long name without extension", "a very long na~"},
        {"name.with-a-long-extension", "name.with-a-lo~"},
    };
    for (const Case& c : cases) {
        MakeDirectory("E");
        MakeFile(std::string("E/") + c.Name, "x");
        List("E");
        Browse({});
        EXPECT_EQ(Trimmed(Row(16, 4, 19)), c.Shown) << c.Name;  // the file's line, under ".."
        unlink((Root + "/E/" + c.Name).c_str());
    }
}

// Every order: directories first always, then the key, files without it after
// those with it, ties by name.
TEST_F(LinuxBrowser, SortsByEveryKey) {
    MakeDirectory("S/zdir");
    MakeFile("S/a.ans", "x" + SauceRecord("Tides", "Mira", ' ', "Blocktronics", "19970105"));
    MakeFile("S/b.ans", std::string(500, 'y') + SauceRecord("Autumn", "zed", ' ', "ACiD", "19950312"));
    MakeFile("S/c.ans", std::string(200, 'z'));
    MakeFile("S/d.ans", "w" + SauceRecord("Mountains", "Axel", ' ', "iCE", "20010101"));
    struct timespec times[2] = {{0, UTIME_OMIT}, {915148800 + 86400 * 40, 0}};  // early 1999
    utimensat(AT_FDCWD, (Root + "/S/c.ans").c_str(), times, 0);
    struct Case {
        SortKey Key;
        const char* Order;
    };
    const Case cases[] = {
        {SortKey::ByName, "..|zdir|a.ans|b.ans|c.ans|d.ans"},   {SortKey::ByTitle, "..|zdir|b.ans|d.ans|a.ans|c.ans"},
        {SortKey::ByAuthor, "..|zdir|d.ans|a.ans|b.ans|c.ans"}, {SortKey::ByGroup, "..|zdir|b.ans|a.ans|d.ans|c.ans"},
        {SortKey::ByDate, "..|zdir|b.ans|a.ans|c.ans|d.ans"},  // c.ans by its file's date
        {SortKey::BySize, "..|zdir|a.ans|d.ans|c.ans|b.ans"},
    };
    for (const Case& c : cases) {
        Browser.ListSort = c.Key;
        List("S");
        EXPECT_EQ(ListedNames(), c.Order) << static_cast<int>(c.Key);
    }
    // Tab cycles the keys, the highlight staying on its entry.
    Browser.ListSort = SortKey::ByName;
    List("S");
    Browser.CursorIndex = 3;  // b.ans
    Browse({{KeyTab}});
    EXPECT_EQ(Browser.ListSort, SortKey::ByTitle);
    EXPECT_EQ(Highlighted(), "b.ans");
    EXPECT_NE(Row(25).find("by title"), std::string::npos) << Row(25);
}

// Letters move to the first name (else title) beginning with them; "/" keeps only
// the entries holding its text; Esc drops the letters, then the filter, and only
// then leaves.
TEST_F(LinuxBrowser, FindsAndFiltersByTypedText) {
    MakeFile("F/Dragon.ans", "x");
    MakeFile("F/dune.ans", "x");
    MakeFile("F/moon.ans", "x" + SauceRecord("Desert night", "Jo"));
    MakeFile("F/other.asc", "x");
    struct Case {
        std::vector<std::vector<int>> Keys;
        const char* Highlight;
        const char* Listed;
    };
    const Case cases[] = {
        {{Typed("du")}, "dune.ans", "..|Dragon.ans|dune.ans|moon.ans|other.asc"},
        {{Typed("DR")}, "Dragon.ans", "..|Dragon.ans|dune.ans|moon.ans|other.asc"},
        {{Typed("des")}, "moon.ans", "..|Dragon.ans|dune.ans|moon.ans|other.asc"},   // by its title
        {{Typed("dx")}, "Dragon.ans", "..|Dragon.ans|dune.ans|moon.ans|other.asc"},  // x finds nothing
        {{Typed("/ans"), {SimEnter}}, "..", "..|Dragon.ans|dune.ans|moon.ans"},
        {{Typed("/NIGHT")}, "..", "..|moon.ans"},  // in the title
        {{Typed("/asc"), {SimEnter}, {SimEsc}}, "..", "..|Dragon.ans|dune.ans|moon.ans|other.asc"},
        {{Typed("/ans"), {SimEnter}, Typed("m")}, "moon.ans", "..|Dragon.ans|dune.ans|moon.ans"},
        {{Typed("/zzz")}, "..", ".."},  // the way up stays
    };
    for (const Case& c : cases) {
        Browser.ListFilter.Length = 0;
        List("F");
        Browse(c.Keys);
        EXPECT_EQ(ListedNames(), c.Listed);
        EXPECT_EQ(Highlighted(), c.Highlight);
        Browser.ListFilter.Length = 0;
    }
    // The filter is dropped by Esc before Esc leaves.
    List("F");
    Result = BrowserResult::Picked;
    Browse({Typed("/ans"), {SimEnter}, {SimEsc}, {SimEsc}});
    EXPECT_EQ(Result, BrowserResult::Left);
    EXPECT_EQ(Browser.ListFilter.Length, 0);
}

// Going up, by ".." or Backspace, puts the highlight on the folder left.
TEST_F(LinuxBrowser, GoingUpHighlightsTheFolderLeft) {
    for (const char* folder : {"a1", "b2", "Long Folder Name", "zz"}) MakeDirectory(std::string("U/") + folder);
    MakeFile("U/Long Folder Name/inside.ans", "x");
    List("U");
    Browser.CursorIndex = 3;
    Browse({{SimEnter}});
    EXPECT_EQ(ListedNames(), "..|inside.ans");
    Browse({{SimEnter}});  // on ".."
    EXPECT_EQ(Highlighted(), "Long Folder Name");
    Browse({{SimEnter}, {KeyBackspace}});
    EXPECT_EQ(Highlighted(), "Long Folder Name");
}

// Row 25 names the folder by its real path and the highlight's place; a message
// takes it until the next key.
TEST_F(LinuxBrowser, RowTwentyFiveSaysWhereTheUserIs) {
    MakeFile("Where Am I/one.ans", "x");
    MakeFile("Where Am I/two.ans", "x");
    List("Where Am I");
    Browse({SimDown, SimDown});
    std::string row = Row(25);
    EXPECT_EQ(row.substr(0, Root.size() + 11), Root + "/Where Am I") << row;
    EXPECT_EQ(Trimmed(row).substr(Trimmed(row).size() - 12), "entry 3 of 3") << row;
}

// Entries that cannot be shown say why on row 25 and the browser stays; files
// drift does not draw are listed dim with what they are.
TEST_F(LinuxBrowser, SaysWhyAnEntryCannotBeShown) {
    MakeFile("M/empty.ans", "");
    MakeFile("M/photo.png", std::string("\x89PNG\r\n\x1A\n", 8) + std::string(200, '\0'));
    MakeFile("M/song.mp3", std::string("ID3", 3) + std::string(200, '\0'));
    MakeFile("M/older.arj", std::string("\x60\xEA", 2) + std::string(200, '\0'));
    MakeFile("M/vanishing.ans", "x");
    MakeFile("M/locked.ans", "x", 0000);
    List("M");
    struct Case {
        const char* Name;
        const char* Message;
    };
    std::vector<Case> cases = {
        {"empty.ans", "empty.ans is empty"},
        {"photo.png", "photo.png is a PNG image, not text art"},
        {"song.mp3", "song.mp3 is an MP3 sound, not text art"},
        {"older.arj", "older.arj is an ARJ archive, not text art"},
        {"vanishing.ans", "vanishing.ans is no longer there"},
    };
    // Root reads every file; anyone else is refused this one.
    if (geteuid() != 0) cases.push_back({"locked.ans", "locked.ans cannot be read: no permission"});
    unlink((Root + "/M/vanishing.ans").c_str());
    for (const Case& c : cases) {
        AssignText(Browser.SelectedName, "");
        Browser.CursorIndex = 0;
        Browser.TopIndex = 0;
        Browse({Typed(c.Name), {SimEnter}});
        EXPECT_EQ(Trimmed(Row(25)), c.Message);
        EXPECT_EQ(Text(Browser.SelectedName), "") << c.Name;  // still browsing
        EXPECT_EQ(RowAttribute(25, 1), 0x0E);
    }
    // Dimmed: the highlight in grey rather than white, with what the file is.
    Browser.CursorIndex = 0;
    Browser.TopIndex = 0;
    Browse({Typed("photo")});
    int line = 15 + Browser.CursorIndex - Browser.TopIndex;
    EXPECT_EQ(RowAttribute(line, 4), 0x27);
    EXPECT_EQ(Trimmed(Row(line, 20, 60)), "PNG image");
}

// A screen larger than 80x25 is used whole: more lines, a wider name, the group;
// the viewer finds mode 3's 80x25 again.
TEST_F(LinuxBrowser, UsesTheWholeScreen) {
    for (int i = 0; i < 60; i++) {
        char name[48];
        snprintf(name, sizeof name, "W/a picture with a long name, number %02d.ans", i);
        MakeFile(name, "x" + SauceRecord("Title", "Author", ' ', "The Group"));
    }
    List("W");
    SetTextScreenRoom(200, 60);
    Browse({});
    ASSERT_EQ(BiosScreenColumns(), 200);
    ASSERT_EQ(BiosScreenRows(), 60);
    auto cell = [](int column, int row) {
        return static_cast<char>(Pc.VideoMemory[((row - 1) * 200 + column - 1) * 2]);
    };
    auto text = [&cell](int row, int first, int last) {
        std::string shown;
        for (int column = first; column <= last; column++) shown += cell(column, row);
        return shown;
    };
    EXPECT_EQ(Trimmed(text(15 + 41, 4, 51)), "a picture with a long name, number 40.ans");  // the 42nd line
    EXPECT_EQ(Trimmed(text(15 + 42, 4, 51)), "");                                           // the row under the list
    EXPECT_EQ(text(16, 4 + 48 + 1, 4 + 48 + 5), "Title");
    EXPECT_NE(text(16, 100, 199).find("The Group"), std::string::npos) << text(16, 1, 200);
    EXPECT_EQ(cell(200, 58), '\xDB');  // the bar under the list, across
    Browse({{SimEsc}});
    EXPECT_EQ(BiosScreenColumns(), 80);
    EXPECT_EQ(BiosScreenRows(), 25);
}

// A click selects the entry of its line, outside the list nothing; a double click
// opens as Enter does.
TEST_F(LinuxBrowser, ClicksSelectAndDoubleClicksOpen) {
    for (const char* name : {"a.ans", "b.ans", "c.ans"}) MakeFile(std::string("C/") + name, "x");
    List("C");
    SetClickedCell(10, 17);  // the third line: b.ans
    Browse({{0, ScanClick}});
    EXPECT_EQ(Highlighted(), "b.ans");
    SetClickedCell(10, 3);  // the title picture
    Browse({{0, ScanClick}});
    EXPECT_EQ(Highlighted(), "b.ans");
    SetClickedCell(40, 18);
    AssignText(Browser.SelectedName, "");
    Browse({{0, ScanDoubleClick}});
    EXPECT_EQ(Highlighted(), "c.ans");
    EXPECT_FALSE(Text(Browser.SelectedName).empty());
    uint8_t code;
    EXPECT_EQ(ReadDosFile(Text(Browser.SelectedName), FileAccess::ReadOnly, code), "x");
}

// ] and [ in the viewer step through the pictures in the list's order and filter,
// passing over folders, files drift does not draw and empty ones, and going round
// at the ends; back in the list, the picture shown last is highlighted.
TEST_F(LinuxBrowser, NextAndPreviousPictureFollowTheListPassingOverWhatIsNoArt) {
    MakeDirectory("N/dir");
    MakeFile("N/a.ans", "AAA");
    MakeFile("N/b.png", std::string("\x89PNG\r\n\x1A\n", 8) + std::string(200, '\0'));
    MakeFile("N/c.ans", "CCC");
    MakeFile("N/empty.ans", "");
    MakeFile("N/notes.txt", "TXT");
    MakeFile("N/z.ans", "ZZZ");
    struct Case {
        std::vector<std::vector<int>> Keys;  // in the list, then Enter, then each in the viewer
        const char* Shown;                   // the first row at each wait of the viewer
        const char* Highlight;               // in the list after Esc
    };
    const Case cases[] = {
        {{SimDown, SimDown, {SimEnter}, {']'}, {']'}, {']'}, {']'}, {'['}}, "AAA CCC TXT ZZZ AAA ZZZ", "z.ans"},
        {{Typed("/ans"), {SimEnter}, SimDown, {SimEnter}, {']'}, {']'}, {']'}}, "AAA CCC ZZZ AAA", "a.ans"},
        {{SimEnd, {SimEnter}, {'['}, {0, ScanCtrlLeft}, {0, ScanCtrlRight}}, "ZZZ TXT CCC TXT", "notes.txt"},
    };
    for (const Case& c : cases) {
        Browser.ListFilter.Length = 0;
        List("N");
        // The list's row 1 is the title picture; a picture's is its text.
        std::string shown;
        SimOnKeyWait([&shown] {
            std::string row = Row(1, 1, 3);
            if (row[0] >= 'A' && row[0] <= 'Z') shown += (shown.empty() ? "" : " ") + row;
        });
        // Keys far enough apart that none is typed ahead of a view's start.
        uint32_t frame = SimFrame();
        for (const std::vector<int>& key : c.Keys) SimKeys(frame += 10, key);
        SimKeys(frame += 10, {SimEsc});
        SimCall([] {
            StartConsole();
            InitInterpreter();
            RunMainLoop();
        });
        SimOnKeyWait([] {});
        EXPECT_EQ(shown, c.Shown);
        EXPECT_EQ(Highlighted(), c.Highlight);
        Browser.ListFilter.Length = 0;
    }
}

// q leaves a picture as Esc does on this machine.
TEST_F(LinuxBrowser, QLeavesAPicture) {
    MakeFile("Q/pic.ans", "hello");
    List("Q");
    Browser.CursorIndex = 1;
    SimKeysLater(1, {SimEnter});
    SimKeysLater(50, {'q'});
    SimKeysLater(50, {SimEsc});
    SimRun run = SimCall([] {
        StartConsole();
        InitInterpreter();
        RunMainLoop();
    });
    EXPECT_EQ(run.End, SimExited);  // returned, after q and then Esc in the browser
    EXPECT_EQ(run.ExitCode, -1);
}
