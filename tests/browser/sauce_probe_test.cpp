// The SAUCE probe: whether a file's last 128 bytes are a SAUCE record, found once
// per file and catalogue build.

#include <string.h>

#include "browser/browser.h"
#include "platform/dos_files.h"
#include "shell/shell.h"
#include "tests/support/system_test.h"

namespace {

class SauceProbe : public SystemTest {
  protected:
    void SetUp() override {
        SystemTest::SetUp();
        AssignText(Browser.FileMask, "*.*");
        Browser.LastDrive = 'C';
    }

    // Builds the catalogue of C:\ and probes its first file.
    DirEntry& ProbeFirstFile() {
        BuildCatalogue();
        DirEntry& entry = Catalogue.Entries[0];
        memset(entry.TailBytes, 0xEE, sizeof entry.TailBytes);
        ProbeSauce(entry);
        return entry;
    }
};

struct ProbeCase {
    const char* Name;
    std::string Bytes;
    uint8_t Attributes;
    EntryKind Kind;
    bool TailRead;
};

const std::string Record = SauceRecord("Title", "Author");

const ProbeCase ProbeCases[] = {
    {"a file of 129 bytes holds its record from byte 1", "x" + Record, 0, EntryKind::SauceFile, true},
    {"a file of exactly 128 bytes is not read", Record, 0, EntryKind::PlainFile, false},
    {"an empty file is not read", "", 0, EntryKind::PlainFile, false},
    {"a file of 100,000 bytes ending with a record", std::string(100000 - 128, 'a') + Record, 0, EntryKind::SauceFile,
     true},
    {"lower-case letters are not the identifier", "xx" + std::string("sauce") + Record.substr(5), 0,
     EntryKind::PlainFile, true},
    {"a record followed by one more byte is not the last 128", "xx" + Record + "\x1a", 0, EntryKind::PlainFile, true},
    {"a read-only file shows its record", "x" + Record, AttrReadOnly, EntryKind::SauceFile, true},
    {"a plain file keeps its tail bytes too", std::string(300, 'q'), 0, EntryKind::PlainFile, true},
};

class Probe : public SauceProbe, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(Probe, RecogniseOnlyTheFiveIdentifierBytesOfTheLast128) {
    const ProbeCase& c = GetParam();
    SimAddFile("C:\\PIC.ANS", c.Bytes, c.Attributes);
    DirEntry& entry = ProbeFirstFile();
    EXPECT_EQ(entry.Kind, c.Kind);
    EXPECT_EQ(entry.SauceProbed, 1);
    std::string tail(reinterpret_cast<const char*>(entry.TailBytes), 128);
    if (c.TailRead) {
        EXPECT_EQ(tail, c.Bytes.substr(c.Bytes.size() - 128));
    } else {
        EXPECT_EQ(tail, std::string(128, '\xEE'));
    }
    EXPECT_EQ(SimOpenHandles(), 0);
    EXPECT_EQ(PendingIoError(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, Probe, ::testing::ValuesIn(ProbeCases),
                         [](const ::testing::TestParamInfo<ProbeCase>& info) { return CaseName(info.param.Name); });

TEST_F(SauceProbe, OpensForReadingOnlySoReadOnlyMediaShowTheirRecords) {
    SimSetReadOnlyMedium('C', true);
    SimAddFile("C:\\PIC.ANS", "x" + Record);
    DirEntry& entry = ProbeFirstFile();
    EXPECT_EQ(entry.Kind, EntryKind::SauceFile);
    ASSERT_EQ(SimOpens().size(), 1u);
    EXPECT_EQ(SimOpens()[0].Access, static_cast<uint8_t>(FileAccess::ReadOnly));
}

TEST_F(SauceProbe, KeepsZeroBytesOfTheTitle) {
    SimAddFile("C:\\PIC.ANS", "x" + SauceRecord("Zero", "Pad", '\0'));
    DirEntry& entry = ProbeFirstFile();
    EXPECT_EQ(entry.Kind, EntryKind::SauceFile);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.TailBytes + 7), 35), "Zero" + std::string(31, '\0'));
}

TEST_F(SauceProbe, TakesAFileThatWillNotOpenAsPlainUntilTheNextBuild) {
    SimAddFile("C:\\PIC.ANS", "x" + Record);
    SimFailOpen("C:\\PIC.ANS", DosAccessDenied);
    DirEntry& entry = ProbeFirstFile();
    EXPECT_EQ(entry.Kind, EntryKind::PlainFile);
    EXPECT_EQ(entry.SauceProbed, 1);
    EXPECT_EQ(PendingIoError(), 0);  // the probe's own query took the code
    SimFailOpen("C:\\PIC.ANS", 0);
    DirEntry& again = ProbeFirstFile();  // a new build probes it again
    EXPECT_EQ(again.Kind, EntryKind::SauceFile);
}

TEST_F(SauceProbe, TakesACodeLeftPendingElsewhereAsAFailedOpenAndClosesTheFile) {
    SimAddFile("C:\\PIC.ANS", "x" + Record);
    BuildCatalogue();
    OpenFile("MISSING", FileAccess::ReadOnly);  // 2 pending
    ProbeSauce(Catalogue.Entries[0]);
    EXPECT_EQ(Catalogue.Entries[0].Kind, EntryKind::PlainFile);
    EXPECT_EQ(SimOpenHandles(), 0);
    EXPECT_EQ(PendingIoError(), 0);
}

TEST_F(SauceProbe, LeavesAReadFailurePendingForTheNextQuery) {
    SimAddFile("C:\\PIC.ANS", "x" + Record);
    SimFailRead("C:\\PIC.ANS", 30);
    DirEntry& entry = ProbeFirstFile();
    EXPECT_EQ(entry.Kind, EntryKind::PlainFile);
    EXPECT_EQ(SimOpenHandles(), 0);
    EXPECT_EQ(PendingIoError(), 30);
}

}  // namespace
