// The simulated PC's searches, which stand in for DOS's, and its disk's mark.

#include "platform/dos_files.h"
#include "platform/emulated/dos_disk.h"
#include "platform/machine.h"
#include "tests/support/system_test.h"

namespace {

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

using SimDiskMark = SystemTest;

// What a run may do to a marked disk is undone by the rewind, and only that: the
// files made before the mark stay, those made after go, names and all.
TEST_F(SimDiskMark, RewindPutsBackTheMarkedDiskAndDropsWhatCameAfter) {
    EXPECT_FALSE(SimRewindDisks());  // no mark yet: an empty disk
    SimAddFile("C:\\ART\\PIC.ANS", "picture");
    SimSetDrive('D', SimDrivePresent);
    SimSetCurrentDirectory("C:\\ART");
    SimMarkDisks();
    std::string marked = SimDiskState();

    for (int run = 0; run < 2; run++) {
        SCOPED_TRACE(run);
        SimAddFile("C:\\ART\\NEW.ANS", "new");
        SimAddFile("C:\\LATER\\DEEP.ANS", "deep");
        SimSetCommandLine(" NEW.ANS");
        uint16_t handle = 0;
        EXPECT_EQ(DosOpen("PIC.ANS", 0, handle), 0);
        EXPECT_EQ(DosChangeDirectory("\\LATER"), 0);
        DosSelectDrive(3);
        EXPECT_NE(SimDiskState(), marked);

        EXPECT_TRUE(SimRewindDisks());
        EXPECT_EQ(SimDiskState(), marked);
        EXPECT_EQ(SimOpenHandles(), 0);
        EXPECT_EQ(DosCurrentDrive(), 2);
        EXPECT_NE(DosOpen("NEW.ANS", 0, handle), 0);
        EXPECT_EQ(DosOpen("PIC.ANS", 0, handle), 0);
        EXPECT_TRUE(SimRewindDisks());
    }
    ResetSimDisks();
    EXPECT_FALSE(SimRewindDisks());  // the reset took the mark away
}

}  // namespace
