// Directory searches: attributes as DOS gives them, the mask rules, "." and "..",
// DOS's wildcard rules on 8.3 names, interleaved searches and their error codes.

#include <unistd.h>

#include "platform/emulated/dos_names.h"
#include "tests/platform/host/linux_disk/linux_disk_test.h"

namespace {

// Builds small directory trees in a scratch directory and searches them with DOS patterns and
// attribute masks, comparing the names, attributes and error codes that come back. Most tests go
// through Search, which returns the matches as a vector. The tests on interleaving and errors call
// FindFirstMatch and then FindNextMatch themselves; these two share the global SearchRecord and
// report through LastFindError. Whoever runs two searches at once must therefore copy SearchRecord
// out after a step and put it back before the next.
class LinuxDiskSearch : public LinuxDiskTest {};

// These bits widen a search beyond plain files. Read-only needs no bit, since a search with mask 0
// returns such files too.
const uint8_t EveryEntry = AttrHidden | AttrSystem | AttrDirectory;

// The 0xFF for a missing name equals none of the attributes expected here, so an entry the search
// left out fails the comparison instead of passing for a plain file, whose attribute is 0.
uint8_t AttributeOf(const std::vector<Match>& matches, const std::string& name) {
    for (const Match& m : matches) {
        if (m.Name == name) return m.Attribute;
    }
    return 0xFF;
}

TEST_F(LinuxDiskSearch, GivesEachKindOfEntryItsDosAttributes) {
    MakeFile("PLAIN.ANS", "x", 0644);
    MakeFile("LOCKED.ANS", "x", 0444);
    MakeFile(".hidden", "x");
    MakeDirectory("ART");
    MakeDirectory(".cache");
    MakeFifo("PIPE");
    MakeSocket("SOCKET");
    MakeLink("TODIR", "ART");
    MakeLink("TOFILE", "PLAIN.ANS");
    MakeLink("DANGLING", "NOWHERE");
    // Links are judged by their target: TODIR counts as a directory and TOFILE as a plain file,
    // while DANGLING, with no target, becomes a system entry like the pipe and the socket. A name
    // with a leading dot is hidden and gets a numbered 8.3 name.
    std::vector<Match> all = Search("*.*", EveryEntry);
    EXPECT_EQ(AttributeOf(all, "PLAIN.ANS"), 0);
    EXPECT_EQ(AttributeOf(all, "LOCKED.ANS"), AttrReadOnly);
    EXPECT_EQ(AttributeOf(all, "HIDDEN~1"), AttrHidden);
    EXPECT_EQ(AttributeOf(all, "ART"), AttrDirectory);
    EXPECT_EQ(AttributeOf(all, "CACHE~1"), AttrDirectory | AttrHidden);
    EXPECT_EQ(AttributeOf(all, "PIPE"), AttrSystem);
    EXPECT_EQ(AttributeOf(all, "SOCKET"), AttrSystem);
    EXPECT_EQ(AttributeOf(all, "TODIR"), AttrDirectory);
    EXPECT_EQ(AttributeOf(all, "TOFILE"), 0);
    EXPECT_EQ(AttributeOf(all, "DANGLING"), AttrSystem);

    // What the catalogue's two passes see: no hidden or system entry at all.
    EXPECT_EQ(Names(Search("*.*", AttrReadOnly)), (std::vector<std::string>{"LOCKED.ANS", "PLAIN.ANS", "TOFILE"}));
    // The directory bit adds directories to the files, it does not select them alone. CACHE~1
    // stays out because it is hidden as well, and the mask lacks that bit.
    EXPECT_EQ(Names(Search("*.*", AttrDirectory)),
              (std::vector<std::string>{".", "..", "ART", "LOCKED.ANS", "PLAIN.ANS", "TODIR", "TOFILE"}));
}

// A file with write permission for its group only: its owner cannot write it,
// but root can, so only root sees it writable.
TEST_F(LinuxDiskSearch, AFileIsReadOnlyWhenTheUserCannotWriteIt) {
    MakeFile("GROUP.ANS", "x", 0464);
    MakeFile("NOBODY.ANS", "x", 0444);
    std::vector<Match> all = Search("*.*", 0);
    EXPECT_EQ(AttributeOf(all, "GROUP.ANS"), geteuid() == 0 ? 0 : AttrReadOnly);
    EXPECT_EQ(AttributeOf(all, "NOBODY.ANS"), AttrReadOnly);
}

TEST_F(LinuxDiskSearch, DotAndDotDotComeFirstBelowTheRootAndNeverAtIt) {
    MakeDirectory("SUB");
    Enter("SUB");
    std::vector<Match> here = Search("*.*", AttrDirectory);
    // An assertion that stops the test, because the lines below index both elements.
    ASSERT_EQ(here.size(), 2u);
    EXPECT_EQ(here[0].Name, ".");
    EXPECT_EQ(here[1].Name, "..");
    EXPECT_EQ(here[0].Attribute, AttrDirectory);
    EXPECT_EQ(here[1].Attribute, AttrDirectory);
    // Both dot entries are directories, so without the directory bit an empty subdirectory yields
    // nothing.
    EXPECT_TRUE(Search("*.*", 0).empty());
    for (const std::string& name : Names(Search("C:\\*.*", EveryEntry))) {
        EXPECT_NE(name, ".");
        EXPECT_NE(name, "..");
    }
    // As a pattern, ".." names the entry itself and is not split into an empty name and extension.
    EXPECT_EQ(Names(Search("..", AttrDirectory)), std::vector<std::string>{".."});
}

// Matches is compared element by element, so its names must stand in the order of PatternNames.
struct PatternCase {
    const char* Pattern;
    std::vector<std::string> Matches;
};

// Files of the directory the patterns are tried on, in directory order.
const std::vector<std::string> PatternNames = {"A",   "ART.ANS", "ART.TXT",  "ARTWORK.ANS", "NOTE.A",
                                               "PIC", "PIC.ANS", "PICS.ANS", "README"};

const PatternCase PatternCases[] = {
    {"*.*", PatternNames},
    {"*", {"A", "PIC", "README"}},
    {"*.", {"A", "PIC", "README"}},
    {"*..", {"A", "PIC", "README"}},
    {"ART.*", {"ART.ANS", "ART.TXT"}},
    {"ART*.*", {"ART.ANS", "ART.TXT", "ARTWORK.ANS"}},
    {"*.ANS", {"ART.ANS", "ARTWORK.ANS", "PIC.ANS", "PICS.ANS"}},
    {"*.an?", {"ART.ANS", "ARTWORK.ANS", "PIC.ANS", "PICS.ANS"}},
    {"*.A", {"NOTE.A"}},
    {"*.A??", {"ART.ANS", "ARTWORK.ANS", "NOTE.A", "PIC.ANS", "PICS.ANS"}},
    {"PIC", {"PIC"}},
    {"pic.ans", {"PIC.ANS"}},
    {"P?C.*", {"PIC", "PIC.ANS"}},
    {"PIC?.*", {"PIC", "PIC.ANS", "PICS.ANS"}},
    {"?", {"A"}},
    {"?.*", {"A"}},
    {"*S.ANS", {"ART.ANS", "ARTWORK.ANS", "PIC.ANS", "PICS.ANS"}},  // "*" takes the rest of the field
    {"ARTWORKS.ANSI", {}},
    {"ARTWORK.ANSI", {"ARTWORK.ANS"}},  // cut to 8.3, as DOS stores a name
    {"NONE.*", {}},
};

TEST_F(LinuxDiskSearch, MatchesPatternsAsDosDoesOn83Names) {
    for (const std::string& name : PatternNames) MakeFile(name);
    for (const PatternCase& c : PatternCases) {
        EXPECT_EQ(Names(Search(c.Pattern, 0)), c.Matches) << c.Pattern;
        // The rule is the one the simulated PC uses.
        std::vector<std::string> shared;
        for (const std::string& name : PatternNames) {
            if (MatchesPattern(name.c_str(), c.Pattern)) shared.push_back(name);
        }
        EXPECT_EQ(shared, c.Matches) << c.Pattern;
    }
}

// The 8.3 name drops the spaces, takes six letters in capitals, adds "~1" and cuts the extension
// to three: "Long Picture Name.ansi" becomes LONGPI~1.ANS. One.ans already fits and gets no
// number. Such names work as path components too, in either case.
TEST_F(LinuxDiskSearch, PatternsMatchTheDosNamesOfLongNames) {
    MakeFile("Long Picture Name.ansi");
    MakeFile("other.txt");
    MakeFile("Art Gallery/One.ans");
    EXPECT_EQ(Names(Search("*.ANS", 0)), std::vector<std::string>{"LONGPI~1.ANS"});
    EXPECT_EQ(Names(Search("LONG*.*", 0)), std::vector<std::string>{"LONGPI~1.ANS"});
    EXPECT_EQ(Names(Search("ARTGAL~1\\*.ANS", 0)), std::vector<std::string>{"ONE.ANS"});
    EXPECT_EQ(Names(Search(RootDos + "\\artgal~1\\one.ans", 0)), std::vector<std::string>{"ONE.ANS"});
}

TEST_F(LinuxDiskSearch, InterleavedSearchesEachGoOnWhereTheyWere) {
    for (const char* name : {"A1", "A2", "A3"}) MakeFile(std::string("A/") + name);
    for (const char* name : {"B1", "B2"}) MakeFile(std::string("B/") + name);
    DosSearchRecord a, b;
    FindFirstMatch("A\\*.*", 0);
    a = SearchRecord;
    FindFirstMatch("B\\*.*", 0);
    b = SearchRecord;
    EXPECT_STREQ(a.Name, "A1");
    EXPECT_STREQ(b.Name, "B1");
    SearchRecord = a;
    FindNextMatch();
    EXPECT_STREQ(SearchRecord.Name, "A2");
    // Saved again after the step, so that the later resume goes on from A2 to A3.
    a = SearchRecord;
    SearchRecord = b;
    FindNextMatch();
    EXPECT_STREQ(SearchRecord.Name, "B2");
    FindNextMatch();
    EXPECT_EQ(LastFindError, DosNoMoreFiles);
    SearchRecord = a;
    FindNextMatch();
    EXPECT_STREQ(SearchRecord.Name, "A3");
    FindNextMatch();
    EXPECT_EQ(LastFindError, DosNoMoreFiles);
    FindNextMatch();
    EXPECT_EQ(LastFindError, DosNoMoreFiles);
}

// A2 is still unread when the first record is put aside. Once twenty later searches have retired
// that search, resuming it must report the end and not deliver an entry of some other search.
TEST_F(LinuxDiskSearch, ARecordOutlivedByManyLaterSearchesEndsWithNoMoreFiles) {
    MakeFile("A/A1");
    MakeFile("A/A2");
    FindFirstMatch("A\\*.*", 0);
    DosSearchRecord old = SearchRecord;
    for (int i = 0; i < 20; i++) FindFirstMatch("A\\*.*", 0);
    SearchRecord = old;
    FindNextMatch();
    EXPECT_EQ(LastFindError, DosNoMoreFiles);
}

TEST_F(LinuxDiskSearch, ReportsDosErrorCodes) {
    MakeFile("ART/PIC.ANS");
    MakeFile("FILE.ANS");
    MakeDirectory("LOCKED", 0);
    struct ErrorCase {
        const char* Pattern;
        uint8_t Mask;
        uint8_t Code;
    };
    // A directory that exists but gives no match ends with "no more files", even with an empty
    // pattern as in "ART\". A path that cannot be walked is "path not found": a missing directory,
    // a file used as one, a doubled backslash, an absent drive or a step above the root.
    std::vector<ErrorCase> cases = {
        {"NONE.*", 0, DosNoMoreFiles},       {"ART\\", 0, DosNoMoreFiles},
        {"NODIR\\*.*", 0, DosPathNotFound},  {"FILE.ANS\\*.*", 0, DosPathNotFound},
        {"ART\\\\*.*", 0, DosPathNotFound},  {"D:\\*.*", 0, DosPathNotFound},
        {"C:\\..\\*.*", 0, DosPathNotFound}, {"*.*", AttrVolumeLabel, DosNoMoreFiles},
    };
    // Root reads every directory.
    if (geteuid() != 0) cases.push_back({"LOCKED\\*.*", AttrDirectory, DosAccessDenied});
    for (const ErrorCase& c : cases) {
        FindFirstMatch(c.Pattern, c.Mask);
        EXPECT_EQ(LastFindError, c.Code) << c.Pattern;
        // A failed first search leaves nothing to continue, so the next call reports the end
        // whatever code the first one gave.
        FindNextMatch();
        EXPECT_EQ(LastFindError, DosNoMoreFiles) << c.Pattern;
    }
    EXPECT_EQ(PendingIoError(), 0);  // searches leave the pending code alone
}

}  // namespace
