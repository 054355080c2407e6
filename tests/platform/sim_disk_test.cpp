// The DOS view of names and the simulated PC's searches, which stand in for DOS's.

#include "support/system_test.h"
#include "platform/dos_files.h"
#include "platform/emulated/dos_names.h"

namespace {

struct PatternCase {
    const char* Pattern;
    const char* Name;
    bool Matches;
};

const PatternCase PatternCases[] = {
    {"*.*", "PIC.ANS", true},     {"*.*", "README", true},      {"*.*", "..", true},
    {"*", "README", true},        {"*", "PIC.ANS", false},      {"*.ANS", "PIC.ANS", true},
    {"*.ANS", "README", false},   {"*.ANS", ".", false},        {"P?C.ANS", "PIC.ANS", true},
    {"P?C.ANS", "PC.ANS", false}, {"????.*", "PIC.ANS", true},  {"ART.*", "ART", true},
    {"ART.*", "ART.ANS", true},   {"ART.*", "ARTS.ANS", false}, {"*..", "README", true},
    {"*..", "PIC.ANS", false},    {"PIC", "PIC", true},         {"PIC", "PIC.ANS", false},
    {"pic.ans", "PIC.ANS", true}, {"*A.ANS", "PIC.ANS", true},  {"LONGFILENAME.ANSI", "LONGFILE.ANS", true},
    {"*.A*", "PIC.ANS", true},    {"*.A*", "PIC.BIN", false},   {"?.*", "AB", false},
};

TEST(DosNames, MatchPatternsFieldByFieldAsDosDoes) {
    for (const PatternCase& c : PatternCases) {
        EXPECT_EQ(MatchesPattern(c.Name, c.Pattern), c.Matches) << c.Pattern << " against " << c.Name;
    }
}

TEST(DosNames, KnowShortNamesAndCutComponentsTo83) {
    for (const char* name : {"PIC.ANS", "README", "A", "12345678.123", "!#$%&'().@^_", "~1.X"}) {
        EXPECT_TRUE(IsShortName(name)) << name;
    }
    for (const char* name : {"pic.ans", "LONGFILENAME", "A.ANSI", ".ANS", "A.", "A B", "A+B", "A.B.C", ""}) {
        EXPECT_FALSE(IsShortName(name)) << name;
    }
    char stored[13];
    ToStoredName("LongFileName.ansi", stored);
    EXPECT_STREQ(stored, "LONGFILE.ANS");
    ToStoredName("..", stored);
    EXPECT_STREQ(stored, "..");
}

class SimSearch : public SystemTest {
  protected:
    std::vector<std::string> Find(const char* pattern, uint8_t mask) {
        std::vector<std::string> found;
        for (FindFirstMatch(pattern, mask); LastFindError == 0; FindNextMatch()) found.push_back(SearchRecord.Name);
        return found;
    }
};

TEST_F(SimSearch, SelectsEntriesByTheirAttributesAndTheMask) {
    SimAddDirectory("C:\\SUB\\DIR");
    SimAddFile("C:\\SUB\\FILE.ANS", "f");
    SimAddFile("C:\\SUB\\RO.ANS", "r", AttrReadOnly);
    SimAddFile("C:\\SUB\\HID.ANS", "h", AttrHidden);
    SimAddFile("C:\\SUB\\SYS.ANS", "s", AttrSystem);
    SimSetCurrentDirectory("C:\\SUB");
    EXPECT_EQ(Find("*.*", AttrReadOnly), (std::vector<std::string>{"FILE.ANS", "RO.ANS"}));
    EXPECT_EQ(Find("*.*", AttrDirectory), (std::vector<std::string>{".", "..", "DIR", "FILE.ANS", "RO.ANS"}));
    EXPECT_EQ(Find("*.*", AttrHidden), (std::vector<std::string>{"FILE.ANS", "RO.ANS", "HID.ANS"}));
    EXPECT_EQ(Find("C:\\*.*", AttrDirectory), (std::vector<std::string>{"SUB"}));  // a root has no dots
    EXPECT_EQ(LastFindError, DosNoMoreFiles);
    EXPECT_EQ(Find("NOWHERE\\*.*", AttrDirectory), std::vector<std::string>{});
    EXPECT_EQ(LastFindError, DosPathNotFound);
}

TEST_F(SimSearch, KeepsInterleavedSearchesApart) {
    SimAddFile("C:\\A\\1", "");
    SimAddFile("C:\\A\\2", "");
    SimAddFile("C:\\B\\3", "");
    FindFirstMatch("A\\*.*", AttrReadOnly);
    DosSearchRecord first = SearchRecord;
    FindFirstMatch("B\\*.*", AttrReadOnly);
    EXPECT_STREQ(SearchRecord.Name, "3");
    SearchRecord = first;
    FindNextMatch();
    EXPECT_STREQ(SearchRecord.Name, "2");
}

}  // namespace
