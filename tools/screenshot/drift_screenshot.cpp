// drift-screenshot: a PNG of the screen drift shows for a folder and a few keys,
// for the documentation. The folder (with its sub-folders) is put on drive C: of
// the simulated PC as C:\ART, the whole program runs there with the keys, and
// when it waits for a key after the last one (or, gliding through a picture, has
// run 200 frames past it) the 25 rows the display shows are drawn as the window
// draws them: 8x16 cells of the VGA font in the VGA colours.
//
// usage: drift-screenshot FOLDER OUTPUT.png [KEY ...]
//   KEY: up down pgup pgdn home end enter space esc, each typed a few frames
//   after the one before.

#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/emulated/dos_names.h"
#include "platform/host/text_screen.h"
#include "platform/host/vga_font.h"
#include "platform/sim/sim.h"
#include "tools/drift_render/png_file.h"

static int Fail(const std::string& message) {
    fprintf(stderr, "drift-screenshot: %s\n", message.c_str());
    return 1;
}

// Copies a Linux folder into the simulated drive under the names DOS would keep.
static void Import(const std::filesystem::path& folder, const std::string& dosFolder) {
    SimAddDirectory(dosFolder);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        char stored[13];
        ToStoredName(entry.path().filename().string().c_str(), stored);
        std::string dosPath = dosFolder + "\\" + stored;
        if (entry.is_directory()) {
            Import(entry.path(), dosPath);
        } else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            SimAddFile(dosPath, bytes.str());
        }
    }
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: drift-screenshot FOLDER OUTPUT.png [KEY ...]\n");
        return 2;
    }
    static const std::map<std::string, std::vector<int>> Keys = {
        {"up", SimUp},         {"down", SimDown},     {"pgup", SimPgUp},     {"pgdn", SimPgDn},
        {"home", SimHome},     {"end", SimEnd},       {"enter", {SimEnter}}, {"space", {SimSpace}},
        {"esc", {SimEsc}},
    };
    SimReset(false);  // a standard VGA, as the PC and the Linux program have
    std::error_code error;
    if (!std::filesystem::is_directory(argv[1], error)) return Fail(std::string(argv[1]) + " is not a folder");
    Import(argv[1], "C:\\ART");
    SimSetCurrentDirectory("C:\\ART");
    for (int i = 3; i < argc; i++) {
        auto key = Keys.find(argv[i]);
        if (key == Keys.end()) return Fail(std::string("unknown key ") + argv[i]);
        SimKeysLater(30, key->second);
    }
    SimRun run = SimRunProgram(200);
    if (run.End == SimExited) return Fail("drift ended before the last key");

    VgaFont font;
    std::string reason;
    if (!LoadVgaFont(8, font, reason)) return Fail(reason);
    TextScreenView view{Pc.VideoMemory, 32768, DisplayStartCell(), PresetRowScan(), true};
    const int width = TextColumns * 8, height = TextRows * 16;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    DrawTextScreen(view, font, height, pixels.data(), width);
    if (!WritePng(argv[2], width, height, pixels.data(), reason)) return Fail(reason);
    return 0;
}
