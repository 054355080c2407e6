// What the simulated PC's screen holds after a run, for comparing with what a
// display of the Linux program shows: a Linux directory becomes a directory of
// drive C:, the program runs there with a command line and keys, and the 25 rows
// that the display start shows are printed as JSON, one [glyph, foreground,
// background] per cell (foreground null for a blank cell).
//
//   sim_screen LINUX_DIR DOS_DIR [--arg TEXT] [--drive LETTER]... [KEY]...
//
// KEY: Up Down PgUp PgDn Home End Enter Esc Space C-c, or a single character.
// Keys come 150 frames apart, and the run goes on until the program has been idle
// for 600 frames, so that a gliding view has come to rest.

#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/terminal_screen.h"
#include "platform/sim/sim.h"

static std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

static void Mirror(const std::string& linuxDir, const std::string& dosDir) {
    DIR* dir = opendir(linuxDir.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string linuxPath = linuxDir + "/" + name, dosPath = dosDir + "\\" + Upper(name);
        struct stat info;
        if (stat(linuxPath.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            SimAddDirectory(dosPath);
            Mirror(linuxPath, dosPath);
        } else {
            std::ifstream file(linuxPath, std::ios::binary);
            std::stringstream bytes;
            bytes << file.rdbuf();
            SimAddFile(dosPath, bytes.str());
        }
    }
    closedir(dir);
}

static bool KeyBytes(const std::string& name, std::vector<int>& keys) {
    static const struct {
        const char* Name;
        std::vector<int> Keys;
    } named[] = {
        {"Up", SimUp}, {"Down", SimDown}, {"PgUp", SimPgUp}, {"PgDn", SimPgDn}, {"Home", SimHome},
        {"End", SimEnd}, {"Enter", {SimEnter}}, {"Esc", {SimEsc}}, {"Space", {SimSpace}}, {"C-c", {SimCtrlBreak}},
    };
    for (const auto& key : named)
        if (name == key.Name) {
            keys = key.Keys;
            return true;
        }
    if (name.size() != 1) return false;
    keys = {static_cast<unsigned char>(name[0])};
    return true;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: sim_screen LINUX_DIR DOS_DIR [--arg TEXT] [--drive LETTER]... [KEY]...\n");
        return 2;
    }
    SimReset(false);  // the Linux program's PC: a standard VGA's 32 KB
    std::string dosDir = argv[2];
    SimAddDirectory(dosDir);
    Mirror(argv[1], dosDir);
    SimSetCurrentDirectory(dosDir);
    for (int i = 3; i < argc; i++) {
        std::string word = argv[i];
        if (word == "--arg" && i + 1 < argc) {
            SimSetCommandLine(std::string(" ") + argv[++i]);
        } else if (word == "--drive" && i + 1 < argc) {
            SimSetDrive(argv[++i][0], SimDrivePresent);
        } else {
            std::vector<int> keys;
            if (!KeyBytes(word, keys)) {
                fprintf(stderr, "sim_screen: no key %s\n", word.c_str());
                return 2;
            }
            SimKeysLater(150, keys);
        }
    }
    SimRun run = SimRunProgram(600);

    TerminalCell cells[TerminalRows * TerminalColumns];
    VisibleCells(cells, DisplayStartCell(), PresetRowScan(), true);
    printf("{\"exited\": %s, \"exit_code\": %d, \"cells\": [", run.End == SimExited ? "true" : "false",
           run.ExitCode);
    for (int i = 0; i < TerminalRows * TerminalColumns; i++) {
        if (i) printf(",");
        if (cells[i].Foreground == BlankForeground) printf("[%u,null,%d]", cells[i].Glyph, cells[i].Background);
        else printf("[%u,%d,%d]", cells[i].Glyph, cells[i].Foreground, cells[i].Background);
    }
    printf("]}\n");
    return 0;
}
