// Real folders on the simulated disk, for the tools and tests that show what drift
// shows for a Linux folder.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/emulated/dos_names.h"
#include "platform/sim/sim_disks.h"

bool SimMirrorFolder(const std::string& linuxFolder, const std::string& dosFolder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(linuxFolder, error);
    if (error) return false;
    SimAddDirectory(dosFolder);
    for (const std::filesystem::directory_entry& entry : entries) {
        char stored[13];
        ToStoredName(entry.path().filename().string().c_str(), stored);
        std::string dosPath = dosFolder + "\\" + stored;
        if (entry.is_directory(error)) {
            SimMirrorFolder(entry.path().string(), dosPath);
        } else if (entry.is_regular_file(error)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            SimAddFile(dosPath, bytes.str());
        }
    }
    return true;
}
