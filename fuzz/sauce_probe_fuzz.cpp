// The SAUCE probe over arbitrary file tails and lengths, with the disk's
// failures: an open that fails, reads that fail from a position on, a code left
// pending by an earlier operation. The slot probed still holds the record of a
// file probed before it, as after a change of directory.
//
// Whatever happens, the entry is marked probed, keeps its name, no file is left
// open, and it is a SauceFile only when its TailBytes are this file's last 128
// bytes and begin with "SAUCE". When nothing fails, it is a SauceFile exactly
// when the file is longer than 128 bytes and its last 128 begin with "SAUCE".

#include <string.h>

#include <memory>
#include <string>

#include "browser/browser.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/dos_files.h"
#include "platform/sim/sim.h"
#include "tests/support/generated_art.h"
#include "tests/support/sauce_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file's bytes, kept from input to input: a new file of up to 192 KB for
    // every input would cost more than probing it.
    static std::shared_ptr<std::string> held = std::make_shared<std::string>();
    static const std::string before = SauceRecord("A picture probed before", "Somebody else");
    SimReset();

    FuzzBytes input(data, size);
    uint8_t flags = input.Byte();
    // The file: filler, then the input's bytes as its tail. Lengths reach past
    // 64 KB, where a 16-bit length or seek would go wrong.
    size_t filler = input.Word();
    if (flags & 0x01) filler *= 3;
    size_t tailSize = input.Left();
    std::string& file = *held;
    file.assign(filler, 'x');
    file.append(input.Rest());
    size_t length = file.size();
    SimAddFile("C:\\PIC.ANS", held, (flags & 0x02) ? AttrReadOnly : 0);
    bool openFails = (flags & 0x04) != 0;
    bool readFails = (flags & 0x08) != 0;
    bool earlierCode = (flags & 0x10) != 0;
    size_t failAt = length ? (filler + tailSize / 2) % (length + 1) : 0;
    if (openFails) SimFailOpen("C:\\PIC.ANS", DosAccessDenied);
    if (readFails) SimFailRead("C:\\PIC.ANS", 152, static_cast<uint32_t>(failAt));
    if (earlierCode) ChangeDirectory("Q:\\");  // drive Q: is never there

    UseCatalogueRoom();
    DirEntry& entry = Catalogue.Entries[0];
    AssignText(entry.Name, "PIC.ANS");
    entry.Kind = EntryKind::PlainFile;
    entry.SauceProbed = 0;
    memcpy(entry.TailBytes, before.data(), 128);

    ProbeSauce(entry);

    FUZZ_CHECK(entry.SauceProbed == 1);
    FUZZ_CHECK(entry.Name.Length == 7 && memcmp(entry.Name.Chars, "PIC.ANS", 7) == 0);
    FUZZ_CHECK(entry.Kind == EntryKind::PlainFile || entry.Kind == EntryKind::SauceFile);
    FUZZ_CHECK(SimOpenHandles() == 0);

    bool longEnough = length > 128;
    std::string last = longEnough ? file.substr(length - 128) : std::string();
    bool isSauce = longEnough && last.compare(0, 5, "SAUCE") == 0;
    if (entry.Kind == EntryKind::SauceFile) {
        FUZZ_CHECK(longEnough);
        FUZZ_CHECK(memcmp(entry.TailBytes, last.data(), 128) == 0);
        FUZZ_CHECK(isSauce);
    }
    bool readWorks = !readFails || (longEnough && length - 128 < failAt);
    if (!openFails && !earlierCode && readWorks) {
        FUZZ_CHECK((entry.Kind == EntryKind::SauceFile) == isSauce);
        if (longEnough) FUZZ_CHECK(memcmp(entry.TailBytes, last.data(), 128) == 0);
    }
    EndRun();
    return 0;
}
