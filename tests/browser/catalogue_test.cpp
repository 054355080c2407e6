// The catalogue: directories, then matching files, then drives, sorted by byte
// order, capped at 225 directories and files.

#include <algorithm>

#include "browser/browser.h"
#include "platform/dos_files.h"
#include "shell/shell.h"
#include "tests/support/system_test.h"

namespace {

class CatalogueListing : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        AssignText(Browser.FileMask, "*.*");
        AssignText(StartState.Directory, "C:\\");
        Browser.LastDrive = 'C';
    }

    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int i = 0; i < Catalogue.EntryCount; i++) names.push_back(Text(Catalogue.Entries[i].Name));
        return names;
    }

    // What every build must leave, whatever the directory held.
    void ExpectInvariants() {
        ASSERT_GE(Catalogue.EntryCount, 2);
        int i = 0;
        for (; i < Catalogue.EntryCount && Catalogue.Entries[i].Kind == EntryKind::Directory; i++) {
            if (i > 0) {
                EXPECT_LT(CompareText(Catalogue.Entries[i - 1].Name, Catalogue.Entries[i].Name), 0);
            }
        }
        int firstFile = i;
        for (; i < Catalogue.EntryCount && Catalogue.Entries[i].Kind == EntryKind::PlainFile; i++) {
            EXPECT_EQ(Catalogue.Entries[i].SauceProbed, 0);
            if (i > firstFile) {
                EXPECT_LT(CompareText(Catalogue.Entries[i - 1].Name, Catalogue.Entries[i].Name), 0);
            }
        }
        EXPECT_LE(i, CatalogueRoom.MostEntries);
        for (char letter = 'A'; i < Catalogue.EntryCount; i++, letter++) {
            EXPECT_EQ(Catalogue.Entries[i].Kind, EntryKind::Drive);
            EXPECT_EQ(Text(Catalogue.Entries[i].Name), std::string(1, letter) + ":");
            EXPECT_LE(letter, Browser.LastDrive);
        }
        for (int slot = Catalogue.EntryCount; slot < Catalogue.Slots; slot++)
            EXPECT_EQ(Catalogue.Entries[slot].Kind, EntryKind::EmptySlot) << slot;
    }
};

TEST_F(CatalogueListing, SortsByByteOrderWithDotDotAmongTheDirectories) {
    for (const char* d : {"ZETA", "_UNDER", "0DIGIT", "-DASH", "!FIRST", "MIDDLE"}) {
        SimAddDirectory(std::string("C:\\ART\\") + d);
    }
    for (const char* f : {"Z.ANS", "A.ANS", "_X.ANS", "10.ANS", "!.ANS"}) SimAddFile(std::string("C:\\ART\\") + f, "x");
    SimSetCurrentDirectory("C:\\ART");
    BuildCatalogue();
    std::vector<std::string> expected = {"!FIRST", "-DASH", "..",    "0DIGIT", "MIDDLE", "ZETA", "_UNDER", "!.ANS",
                                         "10.ANS", "A.ANS", "Z.ANS", "_X.ANS", "A:",     "B:",   "C:"};
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(Catalogue.Entries[2].Kind, EntryKind::Directory);
    ExpectInvariants();
}

TEST_F(CatalogueListing, NeverListsHiddenOrSystemEntries) {
    SimAddDirectory("C:\\SHOWN");
    SimAddDirectory("C:\\HIDDEN", AttrDirectory | AttrHidden);
    SimAddDirectory("C:\\SYSDIR", AttrDirectory | AttrSystem);
    SimAddFile("C:\\PLAIN.ANS", "p");
    SimAddFile("C:\\LOCKED.ANS", "r", AttrReadOnly);
    SimAddFile("C:\\ARCHIVE.ANS", "a", AttrArchive);
    SimAddFile("C:\\SECRET.ANS", "h", AttrHidden);
    SimAddFile("C:\\IO.SYS", "s", AttrSystem | AttrHidden | AttrReadOnly);
    SimAddFile("C:\\LABEL", "", AttrVolumeLabel);
    BuildCatalogue();
    std::vector<std::string> expected = {"SHOWN", "ARCHIVE.ANS", "LOCKED.ANS", "PLAIN.ANS", "A:", "B:", "C:"};
    EXPECT_EQ(Names(), expected);
    ExpectInvariants();
}

TEST_F(CatalogueListing, ARootWithNothingMatchingListsOnlyTheDrives) {
    SimAddFile("C:\\README.TXT", "r");
    AssignText(Browser.FileMask, "*.ANS");
    BuildCatalogue();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A:", "B:", "C:"}));  // no "." or ".." at a root
    ExpectInvariants();
}

TEST_F(CatalogueListing, ListsADirectoryMatchingTheMaskOnceAsADirectory) {
    SimAddDirectory("C:\\PICS.ANS");
    SimAddFile("C:\\ONE.ANS", "1");
    AssignText(Browser.FileMask, "*.ANS");
    BuildCatalogue();
    EXPECT_EQ(Names(), (std::vector<std::string>{"PICS.ANS", "ONE.ANS", "A:", "B:", "C:"}));
    EXPECT_EQ(Catalogue.Entries[0].Kind, EntryKind::Directory);
}

TEST_F(CatalogueListing, ListsTheDrivesFromAToLastDrive) {
    for (char last : {'B', 'E', 'Z'}) {
        Browser.LastDrive = static_cast<uint8_t>(last);
        BuildCatalogue();
        std::vector<std::string> drives;
        for (char d = 'A'; d <= last; d++) drives.push_back(std::string(1, d) + ":");
        EXPECT_EQ(Names(), drives);
        ExpectInvariants();
    }
}

// A directory cut to the 225 entries a PC holds keeps the first in the list's own
// order (directories, then files, by name), whatever order the search gave.
TEST_F(CatalogueListing, Keeps225DirectoriesFirstByNameAndNoFilesWhen300AreThere) {
    for (int i = 0; i < 300; i++) {
        char name[9];
        snprintf(name, sizeof name, "D%03d", (i * 37) % 300);  // directory order is not name order
        SimAddDirectory(std::string("C:\\") + name);
    }
    SimAddFile("C:\\PIC.ANS", "p");
    BuildCatalogue();
    EXPECT_EQ(Catalogue.EntryCount, 225 + 3);
    EXPECT_TRUE(Catalogue.Cut);
    std::vector<std::string> kept;
    for (int i = 0; i < 225; i++) {
        char name[9];
        snprintf(name, sizeof name, "D%03d", i);
        kept.push_back(name);
    }
    std::vector<std::string> names = Names();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 225), kept);
    EXPECT_EQ(names[225], "A:");
    ExpectInvariants();
}

TEST_F(CatalogueListing, Keeps10DirectoriesAnd215FilesOf300) {
    for (int i = 0; i < 10; i++) SimAddDirectory("C:\\DIR" + std::to_string(i));
    for (int i = 0; i < 300; i++) SimAddFile("C:\\F" + std::to_string(299 - i) + ".ANS", "f");
    BuildCatalogue();
    EXPECT_EQ(Catalogue.EntryCount, 10 + 215 + 3);
    EXPECT_EQ(Catalogue.Entries[9].Kind, EntryKind::Directory);
    EXPECT_EQ(Catalogue.Entries[10].Kind, EntryKind::PlainFile);
    EXPECT_EQ(Catalogue.Entries[224].Kind, EntryKind::PlainFile);
    EXPECT_EQ(Catalogue.Entries[225].Kind, EntryKind::Drive);
    // The files kept are the first 215 by name, not the first the search returned.
    std::vector<std::string> all;
    for (int i = 0; i < 300; i++) all.push_back("F" + std::to_string(i) + ".ANS");
    std::sort(all.begin(), all.end());
    std::vector<std::string> names = Names();
    EXPECT_EQ(std::vector<std::string>(names.begin() + 10, names.begin() + 225),
              std::vector<std::string>(all.begin(), all.begin() + 215));
    EXPECT_TRUE(Catalogue.Cut);
    ExpectInvariants();
}

TEST_F(CatalogueListing, GoesBackToTheStartDirectoryAfterAFailedStartUpChange) {
    SimAddDirectory("C:\\HOME\\ANSI");
    SimAddDirectory("C:\\HOME\\ART");
    SimAddDirectory("C:\\HOME\\OTHER");
    SimAddFile("C:\\HOME\\ANSI.TXT", "t");
    SimAddFile("C:\\HOME\\A.ANS", "a");
    SimSetCurrentDirectory("C:\\HOME");
    AssignText(StartState.Directory, "C:\\HOME");
    AssignText(Browser.FileMask, "A*.*");
    ChangeDirectory("NOWHERE\\");  // the start-up change that failed: 3 pending
    BuildCatalogue();
    EXPECT_EQ(SimCurrentDirectory(), "C:\\HOME");
    // The directory pass used the mask: OTHER and ".." are left out.
    EXPECT_EQ(Names(), (std::vector<std::string>{"ANSI", "ART", "A.ANS", "ANSI.TXT", "A:", "B:", "C:"}));
    EXPECT_EQ(PendingIoError(), 0);
}

TEST_F(CatalogueListing, EndsAPassOnASearchThatFails) {
    SimSetDrive('D', SimDriveNotReady);
    SimSetCurrentDirectory("C:\\");
    ChangeDirectory("D:");  // selected, but without a medium every search fails with 152
    DiscardPendingIoError();
    Browser.LastDrive = 'D';
    BuildCatalogue();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A:", "B:", "C:", "D:"}));
    ExpectInvariants();
}

TEST_F(CatalogueListing, RebuildsFromScratch) {
    SimAddFile("C:\\ONE\\A.ANS", "a");
    SimAddDirectory("C:\\TWO");
    BuildCatalogue();
    EXPECT_EQ(Catalogue.EntryCount, 5);
    Catalogue.Entries[2].SauceProbed = 1;
    ChangeDirectory("TWO");
    BuildCatalogue();
    EXPECT_EQ(Names(), (std::vector<std::string>{"..", "A:", "B:", "C:"}));
    ExpectInvariants();
}

TEST_F(CatalogueListing, MakeRoomAtMovesWholeRecordsUpOnePlace) {
    BuildCatalogue();
    for (int i = 0; i < Catalogue.Slots; i++) Catalogue.Entries[i].Kind = EntryKind::EmptySlot;
    for (int i = 0; i < 4; i++) {
        Catalogue.Entries[i].Kind = EntryKind::PlainFile;
        Catalogue.Entries[i].TailBytes[0] = static_cast<uint8_t>(i);
        AssignText(Catalogue.Entries[i].Name, std::to_string(i).c_str());
    }
    MakeRoomAt(1);
    EXPECT_EQ(Text(Catalogue.Entries[1].Name), "1");  // slot 1 keeps its content
    EXPECT_EQ(Text(Catalogue.Entries[2].Name), "1");
    EXPECT_EQ(Catalogue.Entries[2].TailBytes[0], 1);
    EXPECT_EQ(Text(Catalogue.Entries[4].Name), "3");
    EXPECT_EQ(Catalogue.Entries[5].Kind, EntryKind::EmptySlot);
}

// A machine with more room lists more: the Linux program's 10,000 directories and
// files, and a directory that fits is not cut.
TEST_F(CatalogueListing, ListsAsManyEntriesAsTheMachineHasRoomFor) {
    SetCatalogueEntries(MostListedEntries);
    for (int i = 0; i < 3000; i++) SimAddFile("C:\\P" + std::to_string(2999 - i) + ".ANS", "p");
    BuildCatalogue();
    EXPECT_EQ(Catalogue.EntryCount, 3000 + 3);
    EXPECT_FALSE(Catalogue.Cut);
    ExpectInvariants();
}

}  // namespace
