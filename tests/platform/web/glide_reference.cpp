// web_glide_reference: the glide the simulated PC gives for a picture, a view and
// keys at given frames, for holding the web page's glide against it. The view is
// the page's: at most WIDTH by HEIGHT pixels, cells as the record makes them. The
// program views the picture as its one file; each key enters the BIOS buffer at
// the start of its frame, as the page's log says it entered there.
//
// usage: web_glide_reference PICTURE WIDTH HEIGHT [FRAME:KEY ...]
//   KEY: the BIOS key word in hex (5000 Down, 011B Esc)
// Prints, once the glide has come to rest 600 frames after the last key, the scan
// line and the pixel column of the view then, and on the next line the scan line
// each frame showed, from frame 1 on.

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/display.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/sim/sim.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: web_glide_reference PICTURE WIDTH HEIGHT [FRAME:KEY ...]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    if (!file) {
        fprintf(stderr, "web_glide_reference: cannot read %s\n", argv[1]);
        return 1;
    }
    SimReset(false);
    SimAddFile("C:\\PICTURE.ANS", bytes.str());
    SimSetCommandLine(" PICTURE.ANS");
    SimUseFullCanvas();
    SetFullCanvasPixelView(static_cast<uint16_t>(atoi(argv[2])), static_cast<uint16_t>(atoi(argv[3])), 0, 0);
    for (int i = 4; i < argc; i++) {
        unsigned frame = 0, key = 0;
        if (sscanf(argv[i], "%u:%x", &frame, &key) != 2) {
            fprintf(stderr, "web_glide_reference: %s is no FRAME:KEY\n", argv[i]);
            return 2;
        }
        SimKeys(frame, (key & 0xFF) ? std::vector<int>{static_cast<int>(key & 0xFF)}
                                    : std::vector<int>{0, static_cast<int>(key >> 8)});
    }
    SimRun run = SimRunProgram(600);
    if (run.End != SimIdle) {
        fprintf(stderr, "web_glide_reference: the program ended or waited for keys before coming to rest\n");
        return 1;
    }
    uint32_t start = DisplayStartCell();
    printf("%u %u\n", start / Canvas.Columns * ScanLinesPerRow + PresetRowScan(),
           start % Canvas.Columns * Canvas.DotsPerColumn + HorizontalPanning());

    // A frame shows the start address written before its retrace and the row scan
    // written in it.
    uint32_t written = 0, last = 0;
    std::vector<uint32_t> shown;
    for (const SimCrtcWrite& write : SimCrtcWrites()) {
        if (write.Index == CrtcStartAddressHigh) written = (written & 0xFF00FF) | write.Value << 8;
        if (write.Index == CrtcStartAddressLow) written = (written & 0xFFFF00) | write.Value;
        if (write.Index == CrtcStartAddressBits16To23) written = (written & 0x00FFFF) | write.Value << 16;
        if (write.Index == CrtcPresetRowScan && write.InRetrace && write.Frame > last) {
            while (shown.size() + 1 < write.Frame) shown.push_back(shown.empty() ? 0 : shown.back());
            shown.push_back(written / Canvas.Columns * ScanLinesPerRow + write.Value);
            last = write.Frame;
        }
    }
    for (uint32_t line : shown) printf("%u ", line);
    printf("\n");
    return 0;
}
