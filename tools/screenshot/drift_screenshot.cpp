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

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/sim/sim.h"
#include "platform/vga_text/text_screen.h"
#include "platform/vga_text/vga_font.h"
#include "tools/drift_render/png_file.h"

static int Fail(const std::string& message) {
    fprintf(stderr, "drift-screenshot: %s\n", message.c_str());
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: drift-screenshot FOLDER OUTPUT.png [KEY ...]\n");
        return 2;
    }
    SimReset(false);  // a standard VGA, as the PC and the Linux program have
    if (!SimMirrorFolder(argv[1], "C:\\ART")) return Fail(std::string("cannot list the folder ") + argv[1]);
    SimSetCurrentDirectory("C:\\ART");
    for (int i = 3; i < argc; i++) {
        std::vector<int> keys;
        if (!SimNamedKey(argv[i], keys)) return Fail(std::string("unknown key ") + argv[i]);
        SimKeysLater(30, keys);
    }
    SimRun run = SimRunProgram(200);
    if (run.End == SimExited) return Fail("drift ended before the last key");

    VgaFont font;
    std::string reason;
    if (!LoadVgaFont(8, font, reason)) return Fail(reason);
    TextScreenView view{Pc.VideoMemory, VgaWindowBytes, static_cast<uint16_t>(DisplayStartCell()), PresetRowScan(),
                        true};
    const int width = TextColumns * 8, height = TextRows * 16;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    DrawTextScreen(view, font, height, pixels.data(), width);
    FILE* file = fopen(argv[2], "wb");
    if (!file) return Fail(std::string(argv[2]) + ": " + strerror(errno));
    bool written = WritePng(file, width, height, pixels.data(), reason);
    if (fclose(file) != 0 && written) {
        reason = strerror(errno);
        written = false;
    }
    if (!written) return Fail(reason);
    return 0;
}
