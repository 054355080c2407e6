// Archives as folders of the Linux disk, through DOS's services as the system
// uses them: ZIPs and tars the test makes with Python, listed, entered, left and
// read from memory; nested, damaged, encrypted, hostile and huge ones.

#include <stdio.h>
#include <sys/stat.h>

#include <chrono>

#include "platform/emulated/canvas_memory.h"
#include "platform/host/linux_disk/archive.h"
#include "platform/host/linux_disk/dos_form.h"
#include "platform/command_line.h"
#include "shell/shell.h"
#include "tests/platform/host/linux_disk/linux_disk_test.h"

namespace {

class LinuxDiskArchives : public LinuxDiskTest {
  protected:
    // Runs Python with zipfile, tarfile and io imported, in the test's directory.
    void Python(const std::string& code) {
        std::string script = Root + "/make.py";
        FILE* file = fopen(script.c_str(), "w");
        ASSERT_TRUE(file);
        fprintf(file, "import io, os, zipfile, tarfile\nos.chdir(%s)\n%s\n", Quoted(Root).c_str(), code.c_str());
        fclose(file);
        ASSERT_EQ(system(("python3 " + script).c_str()), 0) << code;
        remove(script.c_str());
    }

    static std::string Quoted(const std::string& text) { return "'" + text + "'"; }

    // A ZIP of stored members, name to content.
    void MakeZip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& members) {
        std::string code = "with zipfile.ZipFile('" + name + "', 'w') as z:\n";
        for (const auto& member : members)
            code += "    z.writestr(" + Repr(member.first) + ", " + Repr(member.second) + ")\n";
        Python(code);
    }

    static std::string Repr(const std::string& text) {
        std::string out = "b'";
        for (unsigned char c : text) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
        return out + "'.decode('latin-1')";
    }

    std::string Dos(const std::string& path) { return RootDos + "\\" + path; }
};

TEST_F(LinuxDiskArchives, AZipIsAFolderEnteredLeftAndReadFromMemory) {
    MakeZip("PACK.ZIP", {{"FILE_ID.DIZ", "The pack"},
                         {"ART/TIDES.ANS", "\x1b[1mtides"},
                         {"ART/OLD/FIRST.ANS", "first"},
                         {"Long Name.ans", "long"}});
    std::vector<Match> root = Search(Dos("*.*"), AttrDirectory);
    ASSERT_EQ(Names(root), (std::vector<std::string>{".", "..", "PACK.ZIP"}));
    EXPECT_EQ(root[2].Attribute, AttrDirectory);

    EXPECT_EQ(Names(Search(Dos("PACK.ZIP\\*.*"), AttrDirectory)),
              (std::vector<std::string>{".", "..", "ART", "FILE_ID.DIZ", "LONGNA~1.ANS"}));
    std::vector<Match> art = Search(Dos("PACK.ZIP\\ART\\*.*"), AttrDirectory);
    ASSERT_EQ(Names(art), (std::vector<std::string>{".", "..", "OLD", "TIDES.ANS"}));
    EXPECT_EQ(art[2].Attribute, AttrDirectory);
    EXPECT_EQ(art[3].Attribute, AttrReadOnly);

    ChangeDirectory(TextRef(Dos("PACK.ZIP\\ART").c_str()));
    EXPECT_EQ(PendingIoError(), 0);
    EXPECT_EQ(CurrentDos(), RootDos + "\\PACK.ZIP\\ART");
    uint8_t code;
    EXPECT_EQ(ReadDosFile("TIDES.ANS", FileAccess::ReadOnly, code), "\x1b[1mtides");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadDosFile("OLD\\FIRST.ANS", FileAccess::ReadOnly, code), "first");
    EXPECT_EQ(ReadDosFile("..\\LONGNA~1.ANS", FileAccess::ReadOnly, code), "long");
    // Members read on in the archive's order, then one behind them again.
    EXPECT_EQ(ReadDosFile("TIDES.ANS", FileAccess::ReadOnly, code), "\x1b[1mtides");
    ReadDosFile("MISSING.ANS", FileAccess::ReadOnly, code);
    EXPECT_EQ(code, DosFileNotFound);
    ChangeDirectory(TextRef("..\\.."));
    EXPECT_EQ(PendingIoError(), 0);
    EXPECT_EQ(CurrentDos(), RootDos);
    EXPECT_EQ(CurrentLinux(), Root);  // the process never left the disk
}

// A member's name never leads out of the archive: ".." and roots are dropped,
// and "\" separates as on DOS.
TEST_F(LinuxDiskArchives, HostileNamesStayInsideTheArchive) {
    MakeZip("EVIL.ZIP", {{"../../OUT.ANS", "up"}, {"/ABS.ANS", "root"}, {"A\\..\\B.ANS", "b"}});
    EXPECT_EQ(Names(Search(Dos("EVIL.ZIP\\*.*"), AttrDirectory)),
              (std::vector<std::string>{".", "..", "A", "ABS.ANS", "OUT.ANS"}));
    uint8_t code;
    EXPECT_EQ(ReadDosFile(Dos("EVIL.ZIP\\OUT.ANS"), FileAccess::ReadOnly, code), "up");
    EXPECT_EQ(ReadDosFile(Dos("EVIL.ZIP\\A\\B.ANS"), FileAccess::ReadOnly, code), "b");
    struct stat info;
    EXPECT_NE(stat((Root + "/../OUT.ANS").c_str(), &info), 0);
}

// An archive among the members is a folder too, MostArchiveDepth deep; one
// deeper is a file.
TEST_F(LinuxDiskArchives, ArchivesNestToTheirDepth) {
    Python(
        "data = b'deep'\n"
        "name = 'IN.ANS'\n"
        "for level in range(6):\n"
        "    buffer = io.BytesIO()\n"
        "    with zipfile.ZipFile(buffer, 'w') as z: z.writestr(name, data)\n"
        "    data, name = buffer.getvalue(), 'L%d.ZIP' % level\n"
        "open('TOP.ZIP', 'wb').write(data)\n");
    std::string path = "TOP.ZIP";
    for (int level = 4; level >= 5 - MostArchiveDepth; level--) {
        std::vector<Match> found = Search(Dos(path + "\\*.*"), AttrDirectory);
        ASSERT_EQ(found.size(), 3u) << path;
        EXPECT_EQ(found[2].Name, "L" + std::to_string(level) + ".ZIP");
        EXPECT_EQ(found[2].Attribute, level > 4 - MostArchiveDepth + 1 ? AttrDirectory : AttrReadOnly) << path;
        path += "\\" + found[2].Name;
    }
    uint8_t code;
    ReadDosFile(Dos("TOP.ZIP\\L4.ZIP\\L3.ZIP\\L2.ZIP\\L1.ZIP\\L0.ZIP\\IN.ANS"), FileAccess::ReadOnly, code);
    EXPECT_NE(code, 0);
}

// What libarchive cannot read is listed and refused on opening with a line that
// says why, which the disk hands the browser; a damaged or truncated archive
// keeps what could be read, and one of which nothing can be read is refused as a
// folder (an empty ZIP is an empty folder).
TEST_F(LinuxDiskArchives, UnreadableMembersAndDamagedArchivesAreRefused) {
    Python(
        "def stored(name, flag=0, method=0):\n"
        "    with zipfile.ZipFile(name, 'w') as z: z.writestr('PIC.ANS', b'x' * 100)\n"
        "    b = bytearray(open(name, 'rb').read())\n"
        "    c = b.find(b'PK\\x01\\x02')\n"
        "    b[6] |= flag; b[c + 8] |= flag\n"
        "    b[8] = method; b[c + 10] = method\n"
        "    open(name, 'wb').write(b)\n"
        "stored('CRYPT.ZIP', flag=1)\n"
        "stored('IMPLODE.ZIP', method=6)\n"
        "stored('SHRINK.ZIP', method=1)\n"
        "with zipfile.ZipFile('WHOLE.ZIP', 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    z.writestr('ONE.ANS', b'one' * 1000)\n"
        "    z.writestr('TWO.ANS', os.urandom(5000))\n"
        "b = open('WHOLE.ZIP', 'rb').read()\n"
        "open('CUT.ZIP', 'wb').write(b[:len(b) // 2])\n"
        "open('JUNK.ZIP', 'wb').write(b'PK\\x03\\x04' + os.urandom(300))\n"
        "open('HEAD.ZIP', 'wb').write(b[:20])\n"
        "zipfile.ZipFile('EMPTY.ZIP', 'w').close()\n");
    struct Case {
        const char* Member;
        bool Listed;
        const char* Says;  // what DiskFailureText begins with
    };
    for (const Case& c :
         {Case{"CRYPT.ZIP\\PIC.ANS", true, "encrypted"}, Case{"IMPLODE.ZIP\\PIC.ANS", true, "imploded (PKZIP 1.x)"},
          Case{"SHRINK.ZIP\\PIC.ANS", true, "shrunk (PKZIP 1.x)"},
          Case{"CUT.ZIP\\TWO.ANS", false, "ZIP decompression failed"},
          Case{"JUNK.ZIP\\PIC.ANS", false, "a damaged archive"},
          Case{"HEAD.ZIP\\ONE.ANS", false, "a damaged archive"}}) {
        auto started = std::chrono::steady_clock::now();
        uint8_t code;
        ReadDosFile(Dos(c.Member), FileAccess::ReadOnly, code);
        EXPECT_NE(code, 0) << c.Member;
        if (c.Listed) {
            EXPECT_EQ(code, DosReadFault) << c.Member;
        }
        BoundedText<80> why;
        ASSERT_TRUE(DiskFailureText(why)) << c.Member;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(why.Chars), why.Length).rfind(c.Says, 0), 0u)
            << c.Member << ": " << ArchiveFailure();
        EXPECT_EQ(ArchiveFailure().find('\n'), std::string::npos) << c.Member;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.Member;
    }
    uint8_t code;
    EXPECT_EQ(ReadDosFile(Dos("CUT.ZIP\\ONE.ANS"), FileAccess::ReadOnly, code).size(), 3000u);
    BoundedText<80> none;
    EXPECT_FALSE(DiskFailureText(none)) << "a success leaves no words";
    // A damaged archive is no folder and says why; an empty ZIP is an empty one.
    for (const char* junk : {"JUNK.ZIP", "HEAD.ZIP"}) {
        ChangeDirectory(TextRef(Dos(junk).c_str()));
        EXPECT_NE(PendingIoError(), 0) << junk;
        BoundedText<80> why;
        EXPECT_TRUE(DiskFailureText(why)) << junk;
    }
    EXPECT_EQ(Names(Search(Dos("EMPTY.ZIP\\*.*"), AttrDirectory)), (std::vector<std::string>{".", ".."}));
}

// A member of a gigabyte of zeros, compressed small, is read as far as the full
// canvas's bound and no further.
TEST_F(LinuxDiskArchives, AZipBombIsReadOnlyAsFarAsTheCanvasBound) {
    Python(
        "with zipfile.ZipFile('BOMB.ZIP', 'w', zipfile.ZIP_DEFLATED, compresslevel=1) as z:\n"
        "    with z.open('ZEROS.ANS', 'w', force_zip64=True) as member:\n"
        "        block = bytes(1 << 24)\n"
        "        for i in range(64): member.write(block)\n");
    std::vector<Match> found = Search(Dos("BOMB.ZIP\\*.ANS"), 0);
    ASSERT_EQ(found.size(), 1u);
    FileHandle file = OpenFile(TextRef(Dos("BOMB.ZIP\\ZEROS.ANS").c_str()), FileAccess::ReadOnly);
    ASSERT_NE(file, NoFile);
    EXPECT_EQ(FileLength(file), FullCanvasByteLimit);
    CloseFile(file);
}

TEST_F(LinuxDiskArchives, TarsInTheirCompressionsAreFolders) {
    Python(
        "for mode, name in (('w', 'A.TAR'), ('w:gz', 'B.TAR.GZ'), ('w:bz2', 'C.TGZ'), ('w:xz', 'D.TAR.XZ')):\n"
        "    with tarfile.open(name, mode) as t:\n"
        "        info = tarfile.TarInfo('DIR/PIC.ANS'); info.size = 3\n"
        "        t.addfile(info, io.BytesIO(b'pic'))\n");
    for (const char* name : {"A.TAR", "B.TAR.GZ", "C.TGZ", "D.TAR.XZ"}) {
        std::string dos = DosFormOf(Root + "/" + name + "/DIR/PIC.ANS");
        uint8_t code;
        EXPECT_EQ(ReadDosFile(dos, FileAccess::ReadOnly, code), "pic") << name << " " << dos;
    }
}

// An LHA archive written from the published level-0 header (method -lh0-,
// stored; Debian's lhasa only reads LHA, and checks it here), and a 7z made by
// 7-Zip: both folders like a ZIP.
TEST_F(LinuxDiskArchives, LhaAnd7zPacksAreFolders) {
    Python(
        "def crc16(data):\n"
        "    crc = 0\n"
        "    for byte in data:\n"
        "        crc ^= byte\n"
        "        for _ in range(8): crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1\n"
        "    return crc\n"
        "def member(name, data):\n"
        "    rest = (b'-lh0-' + len(data).to_bytes(4, 'little') * 2 + (0x5a210000).to_bytes(4, 'little')\n"
        "            + bytes([0x20, 0, len(name)]) + name + crc16(data).to_bytes(2, 'little'))\n"
        "    return bytes([len(rest), sum(rest) & 0xFF]) + rest + data\n"
        "open('PACK.LZH', 'wb').write(member(b'FILE_ID.DIZ', b'lha pack') +\n"
        "                             member(b'ART\\\\TIDES.ANS', b'lha tides') + b'\\0')\n"
        "os.makedirs('src/ART')\n"
        "open('src/FILE_ID.DIZ', 'wb').write(b'7z pack')\n"
        "open('src/ART/TIDES.ANS', 'wb').write(b'7z tides')\n");
    ASSERT_EQ(system(("cd '" + Root + "' && lha t PACK.LZH > /dev/null").c_str()), 0) << "lhasa refuses the fixture";
    ASSERT_EQ(system(("cd '" + Root + "/src' && 7z a -bso0 -bsp0 ../PACK.7Z FILE_ID.DIZ ART").c_str()), 0);
    for (const char* pack : {"PACK.LZH", "PACK.7Z"}) {
        const std::string kind = pack[5] == 'L' ? "lha" : "7z";
        std::vector<Match> found = Search(Dos(std::string(pack) + "\\*.*"), AttrDirectory);
        ASSERT_EQ(Names(found), (std::vector<std::string>{".", "..", "ART", "FILE_ID.DIZ"})) << pack;
        EXPECT_EQ(found[2].Attribute, AttrDirectory) << pack;
        uint8_t code;
        EXPECT_EQ(ReadDosFile(Dos(std::string(pack) + "\\FILE_ID.DIZ"), FileAccess::ReadOnly, code), kind + " pack");
        EXPECT_EQ(ReadDosFile(Dos(std::string(pack) + "\\ART\\TIDES.ANS"), FileAccess::ReadOnly, code),
                  kind + " tides");
    }
}

}  // namespace
