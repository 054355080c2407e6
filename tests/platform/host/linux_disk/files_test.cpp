// Files, directories and the drive: reading through handles, the error codes DOS
// gives, drive C: as the only drive, and changes of directory.

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>

#include "platform/sauce_record.h"
#include "shell/shell.h"
#include "tests/platform/host/linux_disk/linux_disk_test.h"
#include "tests/support/sauce_record.h"
#include "viewer/text_reader.h"

namespace {

class LinuxDiskFiles : public LinuxDiskTest {};

TEST_F(LinuxDiskFiles, ReadsSeeksAndMeasuresAFile) {
    std::string bytes;
    // Each byte holds its own offset modulo 256, so the first byte of a block tells where its read
    // began: offset 172 holds 172, offset 256 holds 0 again.
    for (int i = 0; i < 300; i++) bytes += static_cast<char>(i);
    MakeFile("ART/PIC.ANS", bytes);
    FileHandle file = OpenFile("ART\\PIC.ANS", FileAccess::ReadWrite);
    ASSERT_NE(file, NoFile);
    // DOS gives a program handles 0 to 4 as its standard devices, so files begin at 5.
    EXPECT_GE(file, 5);
    uint8_t block[128];
    EXPECT_EQ(ReadBytes(file, block, 10, ShortRead::IsError), 10);
    EXPECT_EQ(block[9], 9);
    EXPECT_EQ(FileLength(file), 300u);
    EXPECT_EQ(ReadBytes(file, block, 1, ShortRead::IsError), 1);  // the length left the position alone
    EXPECT_EQ(block[0], 10);
    // Offset 172 leaves exactly one block of 128 bytes, so this read ends at the end of the file
    // without being short.
    SeekTo(file, 300 - 128);
    EXPECT_EQ(ReadBytes(file, block, 128, ShortRead::IsError), 128);
    EXPECT_EQ(block[0], static_cast<uint8_t>(300 - 128));
    EXPECT_EQ(PendingIoError(), 0);
    EXPECT_EQ(ReadBytes(file, block, 128, ShortRead::Counted), 0);
    EXPECT_EQ(PendingIoError(), 0);
    // Only 10 bytes lie behind offset 290. ShortRead::IsError still hands them over and also
    // reports DosShortRead, while ShortRead::Counted, as above, gives its count with no error.
    SeekTo(file, 290);
    EXPECT_EQ(ReadBytes(file, block, 128, ShortRead::IsError), 10);
    EXPECT_EQ(PendingIoError(), DosShortRead);
    SeekTo(file, 1000);  // past the end, as DOS allows
    EXPECT_EQ(ReadBytes(file, block, 1, ShortRead::Counted), 0);
    CloseFile(file);
    EXPECT_EQ(PendingIoError(), 0);
    // A handle that was closed and NoFile, which never named a file, give different codes.
    CloseFile(file);
    EXPECT_EQ(PendingIoError(), 6);  // invalid handle
    CloseFile(NoFile);
    EXPECT_EQ(PendingIoError(), DosFileNotOpen);
}

// A file longer than DOS's 32 bits count (sparse, so that it takes no room): its
// text is read from its start and its record and comment block are found at its
// true end, wherever that lies past 4 GB.
TEST_F(LinuxDiskFiles, AFileOver4GbHasItsRecordAtItsTrueEnd) {
    std::string record = SauceRecord("Past four gigabytes", "drift tests");
    // The comment count must match the block below, which holds one line of 64 characters behind
    // COMNT.
    record[SauceCommentsOffset] = 1;
    const std::string tail =
        "\x1a"
        "COMNT" +
        std::string(64, 'c') + record;
    // The first length cut to 32 bits is 100, and the 128-byte record starts 28 bytes below 4 GB
    // and ends 100 above it. The second puts the whole tail beyond 4 GB, where 32 bits would give
    // an offset near 1 GB.
    for (uint64_t length : {(1ULL << 32) + 100, (1ULL << 32) + (1ULL << 30)}) {
        SCOPED_TRACE(length);
        MakeFile("BIG.ANS", "FIRST ROW");
        int fd = open((Root + "/BIG.ANS").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // Writing far past the nine bytes of text leaves a hole between them and the tail, which
        // reads as zeros.
        ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(length - tail.size())),
                  static_cast<ssize_t>(tail.size()));
        close(fd);
        Enter("");
        static const uint8_t Name[] = "BIG.ANS";
        OpenTextReader(TextRef(Name, 7));
        ASSERT_TRUE(Reader.PictureHasRecord);
        // 26 characters are SAUCE, the version 00 and the 19 characters of the title.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(Reader.PictureRecord), 26), "SAUCE00Past four gigabytes");
        const uint8_t* bytes = nullptr;
        ASSERT_GE(TextAhead(bytes), 9);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 9), "FIRST ROW");
        CloseTextReader();
        EXPECT_EQ(PendingIoError(), 0);
    }
}

TEST_F(LinuxDiskFiles, OpenFailsWithDosErrorCodes) {
    MakeFile("ART/PIC.ANS", "x");
    MakeFile("LOCKED.ANS", "x", 0444);
    MakeDirectory("EMPTY");
    MakeFifo("PIPE");
    MakeSocket("SOCKET");
    struct OpenCase {
        std::string Name;
        FileAccess Access;
        uint8_t Code;
    };
    // A missing last part of a name gives DosFileNotFound; a missing directory before it, or a
    // plain file in its place, gives DosPathNotFound. Directories, pipes, sockets and devices
    // exist but are refused with DosAccessDenied.
    const OpenCase cases[] = {
        {"ART\\PIC.ANS", FileAccess::ReadOnly, 0},
        {"art\\pic.ans", FileAccess::ReadWrite, 0},
        {RootDos + "\\ART\\PIC.ANS", FileAccess::ReadOnly, 0},
        {"NOSUCH.ANS", FileAccess::ReadOnly, DosFileNotFound},
        {"*.ANS", FileAccess::ReadOnly, DosFileNotFound},
        {"NODIR\\PIC.ANS", FileAccess::ReadOnly, DosPathNotFound},
        {"LOCKED.ANS\\X", FileAccess::ReadOnly, DosPathNotFound},
        {"D:\\PIC.ANS", FileAccess::ReadOnly, DosInvalidDrive},
        {"ART", FileAccess::ReadOnly, DosAccessDenied},
        {"ART\\", FileAccess::ReadOnly, DosAccessDenied},
        {"..", FileAccess::ReadOnly, DosAccessDenied},
        {"LOCKED.ANS", FileAccess::ReadOnly, 0},
        {"LOCKED.ANS", FileAccess::ReadWrite, DosAccessDenied},
        {"PIPE", FileAccess::ReadOnly, DosAccessDenied},  // a FIFO is never opened: it would block
        {"SOCKET", FileAccess::ReadOnly, DosAccessDenied},
        {"C:\\DEV\\NULL", FileAccess::ReadOnly, DosAccessDenied},
    };
    // The time limit covers the whole loop, because a plain read-only open of a FIFO on Linux
    // waits for a writer.
    auto started = std::chrono::steady_clock::now();
    for (const OpenCase& c : cases) {
        FileHandle file = OpenFile(c.Name.c_str(), c.Access);
        EXPECT_EQ(PendingIoError(), c.Code) << c.Name;
        EXPECT_EQ(file == NoFile, c.Code != 0) << c.Name;
        if (file != NoFile) CloseFile(file);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// DOS gives a program 20 handles by default, and its five standard ones leave 15, here numbered 5
// to 19.
TEST_F(LinuxDiskFiles, FifteenFilesCanBeOpenAtOnceAsUnderDos) {
    MakeFile("PIC.ANS", "x");
    std::vector<FileHandle> open;
    for (int i = 0; i < 15; i++) {
        open.push_back(OpenFile("PIC.ANS", FileAccess::ReadOnly));
        EXPECT_EQ(open.back(), 5 + i);
    }
    EXPECT_EQ(OpenFile("PIC.ANS", FileAccess::ReadOnly), NoFile);
    EXPECT_EQ(PendingIoError(), DosTooManyOpenFiles);
    // The freed handle, 8, must be given out again. The list then names fifteen open files once
    // more, and the loop below closes each of them once.
    CloseFile(open[3]);
    EXPECT_EQ(OpenFile("PIC.ANS", FileAccess::ReadOnly), open[3]);
    for (FileHandle file : open) CloseFile(file);
    EXPECT_EQ(PendingIoError(), 0);
}

TEST_F(LinuxDiskFiles, DriveCIsTheOnlyDriveAndMeasuresTheRootFileSystem) {
    struct statvfs root;
    ASSERT_EQ(statvfs("/", &root), 0);
    // Widened before multiplying, so that the product is formed in 64 bits.
    uint64_t bytes = static_cast<uint64_t>(root.f_blocks) * root.f_frsize;
    // The capacity is a signed 32-bit number, so a larger disk counts as 0x7FFFFFFF: one of 100 GB
    // gives 2147483647 and never turns negative, which would look like the -1 of a missing drive.
    int32_t expected = bytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(bytes);
    // Drive 0 is the current drive, and 1 onwards are A, B, C, so 0 and 3 must agree.
    EXPECT_EQ(DriveCapacity(0), expected);
    EXPECT_EQ(DriveCapacity(3), expected);
    EXPECT_GT(DriveCapacity(3), 0);
    for (int drive : {1, 2, 4, 5, 26, 27, 255}) EXPECT_EQ(DriveCapacity(drive), -1) << drive;
    EXPECT_TRUE(DriveExists('C'));
    EXPECT_TRUE(DriveExists('c'));
    EXPECT_FALSE(DriveExists('D'));

    BoundedText<79> path;
    // A drive that does not exist is still answered, with its root.
    GetCurrentDirectory(1, path);
    EXPECT_EQ(Text(path), "A:\\");
    GetCurrentDirectory(3, path);
    EXPECT_EQ(Text(path), RootDos);
}

TEST_F(LinuxDiskFiles, ChangeDirectoryFollowsDosRules) {
    MakeDirectory("ART/SUB");
    MakeFile("FILE.ANS");
    MakeDirectory("LOCKED", 0);
    struct ChangeCase {
        std::string Argument;
        uint8_t Code;
        std::string Linux;  // where the process is afterwards
    };
    // The order matters: each case starts where the one before left the process, so "SUB\" works
    // only after "ART". A refused change must leave the directory as it was. A drive letter
    // without a backslash is relative: "c:art\sub" starts from the current directory of C:, and
    // "C:" alone stays there.
    std::vector<ChangeCase> cases = {
        {"ART", 0, Root + "/ART"},
        {"SUB\\", 0, Root + "/ART/SUB"},
        {"..\\..", 0, Root},
        {"c:art\\sub", 0, Root + "/ART/SUB"},
        {".", 0, Root + "/ART/SUB"},
        {RootDos, 0, Root},
        {"NOSUCH", DosPathNotFound, Root},
        {"FILE.ANS", DosPathNotFound, Root},
        {"ART\\\\SUB", DosPathNotFound, Root},
        {"D:", DosInvalidDrive, Root},
        {"A:\\", DosInvalidDrive, Root},
        {"C:", 0, Root},
        {"C:\\", 0, "/"},
        {"..", DosPathNotFound, "/"},
        {"\\..", DosPathNotFound, "/"},
    };
    // Root may enter a directory of mode 0, so this case is left out for root. It goes first
    // because its name is relative to Root.
    if (geteuid() != 0) cases.insert(cases.begin(), {"LOCKED", DosAccessDenied, Root});
    for (const ChangeCase& c : cases) {
        ChangeDirectory(c.Argument.c_str());
        EXPECT_EQ(PendingIoError(), c.Code) << c.Argument;
        EXPECT_EQ(CurrentLinux(), c.Linux) << c.Argument;
    }
}

// A change made behind DOS's back (by anything else in the process) is seen.
TEST_F(LinuxDiskFiles, TheCurrentDirectoryIsAlwaysTheProcesssOwn) {
    MakeDirectory("ART");
    EXPECT_EQ(CurrentDos(), RootDos);
    // Enter calls chdir directly and not ChangeDirectory, so a directory remembered by the DOS
    // services would now be out of date.
    Enter("ART");
    EXPECT_EQ(CurrentDos(), RootDos + "\\ART");
    MakeFile("ART/PIC.ANS", "x");
    EXPECT_EQ(Names(Search("*.*", 0)), std::vector<std::string>{"PIC.ANS"});
}

}  // namespace
