// The Linux disk's DOS names over arbitrary Linux names in a real directory.
//
// The input is names separated by "/" (a Linux name holds neither "/" nor NUL);
// they are made as files of a fresh directory. Whatever the names, the listing
// gives every entry a DOS name of its own, a valid upper-case 8.3 name, the one
// DosNameIn gives it alone; and that DOS name leads back to the entry, as opening
// a file by its DOS name does.

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "platform/emulated/dos_names.h"
#include "platform/host/linux_disk/linux_disk.h"

// A fresh directory for each input, removed after it.
static std::string NewFolder() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/drift-names-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back(0);
    FUZZ_CHECK(mkdtemp(path.data()) != nullptr);
    return path.data();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = NewFolder();
    std::set<std::string> made;
    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at <= text.size() && made.size() < 40;) {
        size_t end = text.find('/', at);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(at, end - at);
        at = end + 1;
        if (name.empty() || name == "." || name == ".." || name.size() > 255 || name.find('\0') != std::string::npos)
            continue;
        int fd = open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) continue;
        close(fd);
        made.insert(name);
    }

    std::vector<HostEntry> entries;
    FUZZ_CHECK(ListDirectory(folder, entries));
    // "." and ".." first, as below the root, then the names made.
    FUZZ_CHECK(entries.size() == made.size() + 2);
    FUZZ_CHECK(entries[0].DosName == "." && entries[1].DosName == "..");
    std::set<std::string> dosNames;
    for (size_t i = 2; i < entries.size(); i++) {
        const HostEntry& entry = entries[i];
        FUZZ_CHECK(made.count(entry.RealName) == 1);
        FUZZ_CHECK(IsShortName(entry.DosName.c_str()));
        for (char c : entry.DosName) FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
        FUZZ_CHECK(dosNames.insert(entry.DosName).second);
        FUZZ_CHECK(DosNameIn(folder, entry.RealName) == entry.DosName);
        std::string real;
        FUZZ_CHECK(FindRealName(folder, entry.DosName, real));
        FUZZ_CHECK(real == entry.RealName);
    }

    for (const std::string& name : made) unlink((folder + "/" + name).c_str());
    rmdir(folder.c_str());
    return 0;
}
