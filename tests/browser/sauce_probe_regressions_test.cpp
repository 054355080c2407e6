// Faults the fuzzing of the SAUCE probe found, each with the smallest input that
// shows it and the fuzz seed (under fuzz/corpus/) it came from.

#include <string.h>

#include "browser/browser.h"
#include "platform/dos_files.h"
#include "tests/support/generated_art.h"
#include "tests/support/sauce_record.h"
#include "tests/support/system_test.h"

namespace {

class SauceProbeRegressions : public SystemTest {};

// A slot keeps the TailBytes of the file it held in an earlier build. When the
// read of the last 128 bytes fails, those stale bytes must not make this file a
// SauceFile showing the other file's title and author. From the fuzz seed
// fuzz/corpus/sauce_probe/read_fails.
TEST_F(SauceProbeRegressions, AFailedReadNeverShowsTheRecordOfTheFileProbedBefore) {
    SimAddFile("C:\\PIC.ANS", std::string(200, 'x'));
    SimFailRead("C:\\PIC.ANS", 152);
    DirEntry& entry = Catalogue.Entries[0];
    AssignText(entry.Name, "PIC.ANS");
    entry.Kind = EntryKind::PlainFile;
    entry.SauceProbed = 0;
    memcpy(entry.TailBytes, SauceRecord("Another picture", "Someone else").data(), 128);

    ProbeSauce(entry);
    EXPECT_EQ(entry.Kind, EntryKind::PlainFile);
    EXPECT_EQ(entry.SauceProbed, 1);
    EXPECT_EQ(SimOpenHandles(), 0);
    EXPECT_EQ(PendingIoError(), 152);  // the failure stays pending for the next query
}

}  // namespace
