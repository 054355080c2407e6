// The web page's disk over bytes: the one file found, opened, read and sought as
// DOS would, and named on the command line.

#include "platform/web/byte_disk.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"

namespace {

// 5,010 bytes, more than the 4,096 that ReadAll can ask for at once, so reading the whole takes a
// read of 4,096 and one of 914. The tail is exactly the 10 bytes the seek test goes back from the
// end.
const std::string File = std::string(5000, 'x') + "SAUCE-tail";

// Reads on from the handle's position until a read succeeds with 0 bytes, which is how DOS reports
// the end. An error code is returned at once, with what was read before it left in out. piece must
// not exceed the buffer's 4096 bytes.
uint8_t ReadAll(uint16_t handle, std::string& out, uint16_t piece) {
    out.clear();
    for (;;) {
        uint8_t buffer[4096];
        uint16_t done = 0;
        uint8_t code = DosRead(handle, buffer, piece, done);
        if (code) return code;
        if (done == 0) return 0;
        out.append(reinterpret_cast<char*>(buffer), done);
    }
}

TEST(ByteDisk, TheFileIsNamedByItsExtensionAndFoundOnce) {
    struct Case {
        const char* Extension;
        const char* Name;
    };
    // Only letters count in "a-b.c!d", and only the first three are kept: ABC. With no extension
    // the name has no dot either.
    for (Case c : {Case{"ans", "PICTURE.ANS"}, Case{"Xb", "PICTURE.XB"}, Case{"a-b.c!d", "PICTURE.ABC"},
                   Case{"", "PICTURE"}, Case{nullptr, "PICTURE"}}) {
        HoldPictureBytes(reinterpret_cast<const uint8_t*>(File.data()), File.size(), c.Extension);
        EXPECT_STREQ(HeldPictureName(), c.Name);
        BoundedText<127> tail;
        DosCommandTail(tail);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(tail.Chars), tail.Length), std::string(" ") + c.Name);
        DosSearchRecord record;
        ASSERT_EQ(DosFindFirst(c.Name, AttrReadOnly, record), 0) << c.Name;
        EXPECT_STREQ(record.Name, c.Name);
        uint32_t size = record.Size;  // the record is packed as DOS lays it out
        EXPECT_EQ(size, File.size());
        EXPECT_EQ(DosFindNext(record), DosNoMoreFiles);
    }
    DosSearchRecord record;
    // The loop's last case had no extension, so the file held here is plain PICTURE: *.* still
    // matches it, *.ANS does not.
    EXPECT_EQ(DosFindFirst("C:\\*.*", AttrReadOnly, record), 0);
    EXPECT_EQ(DosFindFirst("*.ANS", AttrReadOnly, record), DosNoMoreFiles);
    EXPECT_EQ(DosFindFirst("ART\\PICTURE", AttrReadOnly, record), DosPathNotFound);
    EXPECT_EQ(DosFindFirst("D:PICTURE", AttrReadOnly, record), DosPathNotFound);
}

TEST(ByteDisk, ReadsAndSeeksEachHandleAtItsOwnPosition) {
    HoldPictureBytes(reinterpret_cast<const uint8_t*>(File.data()), File.size(), "ans");
    uint16_t first = 0, second = 0;
    ASSERT_EQ(DosOpen("PICTURE.ANS", 0, first), 0);
    ASSERT_EQ(DosOpen("c:\\picture.ans", 0, second), 0);
    EXPECT_NE(first, second);
    std::string read;
    EXPECT_EQ(ReadAll(first, read, 4096), 0);
    EXPECT_EQ(read, File);

    // The record is read from the end, as the viewer reads it.
    uint32_t position = 0;
    EXPECT_EQ(DosSeek(second, -10, 2, position), 0);
    EXPECT_EQ(position, File.size() - 10);
    // Pieces of 3 do not divide the 10 bytes evenly: the reads give 3, 3, 3, 1 and then 0.
    EXPECT_EQ(ReadAll(second, read, 3), 0);
    EXPECT_EQ(read, "SAUCE-tail");
    // 5,011 back from the end would be position -1, which is refused; past the end is allowed, and
    // reads there give 0 bytes without an error.
    EXPECT_EQ(DosSeek(second, -static_cast<int32_t>(File.size()) - 1, 2, position), DosSeekError);
    EXPECT_EQ(DosSeek(second, 100, 2, position), 0);
    EXPECT_EQ(ReadAll(second, read, 10), 0);
    EXPECT_EQ(read, "");

    EXPECT_EQ(DosClose(first), 0);
    uint16_t done = 0;
    uint8_t byte;
    EXPECT_EQ(DosRead(first, &byte, 1, done), DosInvalidHandle);
    EXPECT_EQ(DosClose(first), DosInvalidHandle);
    uint16_t other = 0;
    EXPECT_EQ(DosOpen("OTHER.ANS", 0, other), DosFileNotFound);
    EXPECT_EQ(DosOpen("ART\\PICTURE.ANS", 0, other), DosFileNotFound);

    // New bytes close every handle.
    HoldPictureBytes(reinterpret_cast<const uint8_t*>(File.data()), 3, "ans");
    // second was never closed by DosClose, so only the new bytes can have made it invalid.
    EXPECT_EQ(DosRead(second, &byte, 1, done), DosInvalidHandle);
}

TEST(ByteDisk, DriveCIsTheOnlyDriveAndItsRootTheOnlyDirectory) {
    // The current drive counts from 0 for A:, so C: is 2; the capacity call counts from 1, so C:
    // is 3, and 0 means the current drive.
    EXPECT_EQ(DosCurrentDrive(), 2);
    EXPECT_GT(DosDriveCapacity(3), 0);
    EXPECT_GT(DosDriveCapacity(0), 0);
    EXPECT_LT(DosDriveCapacity(4), 0);
    EXPECT_EQ(DosChangeDirectory(""), 0);
    EXPECT_EQ(DosChangeDirectory("\\"), 0);
    EXPECT_EQ(DosChangeDirectory("ART"), DosPathNotFound);
}

}  // namespace
