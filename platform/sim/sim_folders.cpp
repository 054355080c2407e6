// Real folders and key names for the simulated PC, for the tools and tests that
// show what drift shows for a Linux folder and a few keys.

#include <ctype.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../emulated/dos_names.h"
#include "sim.h"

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

bool SimNamedKey(const std::string& name, std::vector<int>& keys) {
    static const struct {
        const char* Name;
        std::vector<int> Keys;
    } Named[] = {
        {"up", SimUp},   {"down", SimDown},     {"pgup", SimPgUp}, {"pgdn", SimPgDn},     {"home", SimHome},
        {"end", SimEnd}, {"enter", {SimEnter}}, {"esc", {SimEsc}}, {"space", {SimSpace}}, {"c-c", {SimCtrlBreak}},
    };
    std::string lower;
    for (char c : name) lower += static_cast<char>(tolower(static_cast<unsigned char>(c)));
    for (const auto& key : Named) {
        if (lower == key.Name) {
            keys = key.Keys;
            return true;
        }
    }
    if (name.size() != 1) return false;
    keys = {static_cast<unsigned char>(name[0])};
    return true;
}
