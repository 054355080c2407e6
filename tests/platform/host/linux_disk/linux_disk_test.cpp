/*
 * Gives each test a real directory of its own and turns the DOS file services into calls that
 * return plain strings and vectors. SetUp makes the directory and enters it, so that relative DOS
 * names reach what the Make methods create under Root; TearDown leaves it before removing it. The
 * current directory, the pending I/O error and the search record are shared by the whole process,
 * so the helpers work on the same state as the test that calls them.
 */
#include "tests/platform/host/linux_disk/linux_disk_test.h"

#include <dirent.h>
#include <errno.h>

#include <set>

#include "platform/sim/scripted_clock.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// The directories MakeUnlistable named. The test program is linked with
// --wrap=opendir, so every opendir of the Linux disk comes here first.
static std::set<std::string> Unlistable;

extern "C" DIR* __real_opendir(const char* path);

// Compares the path as text, so only the exact absolute spelling that MakeUnlistable stored is
// refused; a relative path to the same directory is passed on.
extern "C" DIR* __wrap_opendir(const char* path) {
    if (Unlistable.count(path)) {
        errno = EACCES;
        return nullptr;
    }
    return __real_opendir(path);
}

void LinuxDiskTest::MakeUnlistable(const std::string& path) { Unlistable.insert((fs::path(Root) / path).string()); }

void LinuxDiskTest::SetUp() {
    Started = CurrentLinux();
    fs::path base = fs::temp_directory_path();
    for (unsigned k = 0;; k++) {
        char name[16];
        // Process 0x12A tries DR0012A0 first, then DR0012A1 if that exists. mkdir itself decides
        // whether a name is free, so two processes cannot both take it.
        snprintf(name, sizeof name, "DR%06X", (static_cast<unsigned>(getpid()) * 16 + k) & 0xFFFFFF);
        if (mkdir((base / name).c_str(), 0755) == 0) {
            // Links in the temporary path are resolved, because CurrentLinux gives a resolved path
            // and tests compare it with Root.
            Root = fs::canonical(base / name).string();
            break;
        }
        ASSERT_EQ(errno, EEXIST);
    }
    ResetScriptedClock();
    Enter("");
    RootDos = CurrentDos();
    DiscardPendingIoError();
}

void LinuxDiskTest::TearDown() {
    // The set is static and would otherwise carry over into the next test.
    Unlistable.clear();
    for (int s : Sockets) close(s);
    ASSERT_EQ(chdir(Started.c_str()), 0);
    // Permissions a test took away must not stop the removal.
    for (auto& entry : fs::recursive_directory_iterator(Root, fs::directory_options::skip_permission_denied)) {
        // chmod follows links, so a linked directory is passed over lest its target be changed.
        // The iterator descends only on its next step, when the new mode already holds.
        if (entry.is_directory() && !entry.is_symlink()) chmod(entry.path().c_str(), 0755);
    }
    chmod(Root.c_str(), 0755);
    std::error_code ignored;
    fs::remove_all(Root, ignored);
}

static void MakeParents(const fs::path& path) { fs::create_directories(path.parent_path()); }

void LinuxDiskTest::MakeFile(const std::string& path, const std::string& bytes, mode_t mode) {
    fs::path full = fs::path(Root) / path;
    MakeParents(full);
    std::ofstream(full, std::ios::binary) << bytes;
    // The mode is set after writing, so even a read-only file gets its content, and the umask has
    // no say.
    ASSERT_EQ(chmod(full.c_str(), mode), 0);
}

void LinuxDiskTest::MakeDirectory(const std::string& path, mode_t mode) {
    fs::path full = fs::path(Root) / path;
    fs::create_directories(full);
    ASSERT_EQ(chmod(full.c_str(), mode), 0);
}

void LinuxDiskTest::MakeFifo(const std::string& path) {
    fs::path full = fs::path(Root) / path;
    MakeParents(full);
    ASSERT_EQ(mkfifo(full.c_str(), 0644), 0);
}

void LinuxDiskTest::MakeSocket(const std::string& path) {
    fs::path full = fs::path(Root) / path;
    MakeParents(full);
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    Sockets.push_back(s);
    // A socket's path must be short; bind it from its directory.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string name = full.filename().string();
    // Strictly shorter, so that a zero byte of the cleared address ends the name.
    ASSERT_LT(name.size(), sizeof address.sun_path);
    memcpy(address.sun_path, name.c_str(), name.size());
    std::string here = CurrentLinux();
    ASSERT_EQ(chdir(full.parent_path().c_str()), 0);
    // The result is checked only after returning to the earlier directory, so a failed bind does
    // not strand the process elsewhere.
    int bound = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ASSERT_EQ(chdir(here.c_str()), 0);
    ASSERT_EQ(bound, 0);
}

void LinuxDiskTest::MakeLink(const std::string& path, const std::string& target) {
    fs::path full = fs::path(Root) / path;
    MakeParents(full);
    fs::create_symlink(target, full);
}

void LinuxDiskTest::Enter(const std::string& path) { ASSERT_EQ(chdir((fs::path(Root) / path).c_str()), 0) << path; }

std::vector<Match> Search(const std::string& pattern, uint8_t mask) {
    std::vector<Match> matches;
    FindFirstMatch(pattern.c_str(), mask);
    // Any error ends the loop, so an empty result can also mean a failed search; LastFindError
    // tells which.
    while (LastFindError == 0) {
        matches.push_back(Match{SearchRecord.Name, SearchRecord.Attribute});
        FindNextMatch();
    }
    return matches;
}

std::vector<std::string> Names(const std::vector<Match>& matches) {
    std::vector<std::string> names;
    for (const Match& m : matches) names.push_back(m.Name);
    return names;
}

std::string ReadDosFile(const std::string& name, FileAccess access, uint8_t& code) {
    std::string bytes;
    FileHandle file = OpenFile(name.c_str(), access);
    if (file != NoFile) {
        uint8_t block[100];
        while (uint16_t got = ReadBytes(file, block, sizeof block, ShortRead::Counted)) {
            bytes.append(reinterpret_cast<const char*>(block), got);
        }
        CloseFile(file);
    }
    // Taken after the close, so it covers open, reads and close alike. If the open failed, the
    // content is empty and this is the reason.
    code = PendingIoError();
    return bytes;
}

std::string CurrentDos() {
    BoundedText<79> path;
    GetCurrentDirectory(0, path);
    return Text(path);
}

std::string CurrentLinux() { return fs::current_path().string(); }

std::string Text(TextRef text) { return std::string(reinterpret_cast<const char*>(text.Chars), text.Length); }
