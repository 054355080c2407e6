// What the simulated PC's screen holds after a run, for comparing with what a
// display of the Linux program shows: a Linux directory becomes a directory of
// drive C:, the program runs there with a command line and keys, and the view the
// display shows (80x25 from the display start, or the full canvas's view while a
// picture is on it) is printed as JSON: its columns and rows, and one [glyph,
// foreground, background] per cell (foreground null for a blank cell; a colour is
// a VGA colour number, or 1000000h or'ed with a 24-bit one).
//
//   sim_screen LINUX_DIR DOS_DIR [--view COLUMNSxROWS] [--arg TEXT] [--drive LETTER]... [KEY]...
//
// --view: pictures on the full canvas, as the Linux program draws them by default,
// shown in a terminal of that size, and the browser as large.
//
// KEY: Up Down PgUp PgDn Home End Enter Esc Space C-c, or a single character.
// Keys come 150 frames apart, and the run goes on until the program has been idle
// for 600 frames, so that a gliding view has come to rest.

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/host/terminal/terminal_screen.h"
#include "platform/sim/sim.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: sim_screen LINUX_DIR DOS_DIR [--arg TEXT] [--drive LETTER]... [KEY]...\n");
        return 2;
    }
    SimReset(false);    // the Linux program's PC: a standard VGA's 32 KB
    UseHostFace(true);  // and its browser, its row 25 naming the Linux folder
    std::string dosDir = argv[2];
    SimMirrorFolder(argv[1], dosDir);
    char* linuxFolder = realpath(argv[1], nullptr);
    if (linuxFolder) SimNameLongFolder(dosDir, linuxFolder);
    free(linuxFolder);
    SimSetCurrentDirectory(dosDir);
    for (int i = 3; i < argc; i++) {
        std::string word = argv[i];
        unsigned columns, rows;
        if (word == "--view" && i + 1 < argc && sscanf(argv[i + 1], "%ux%u", &columns, &rows) == 2) {
            i++;
            SimUseFullCanvas(static_cast<uint16_t>(columns < 1000 ? columns : 1000), static_cast<uint16_t>(rows));
            SetTextScreenRoom(static_cast<uint16_t>(columns), static_cast<uint16_t>(rows));  // and the browser's
        } else if (word == "--arg" && i + 1 < argc) {
            SimSetCommandLine(std::string(" ") + argv[++i]);
        } else if (word == "--drive" && i + 1 < argc) {
            SimSetDrive(argv[++i][0], SimDrivePresent);
        } else {
            std::vector<int> keys;
            if (!SimNamedKey(word, keys)) {
                fprintf(stderr, "sim_screen: no key %s\n", word.c_str());
                return 2;
            }
            SimKeysLater(150, keys);
        }
    }
    SimRun run = SimRunProgram(600);

    TerminalView view;
    VisibleCells(view, DisplayStartCell(), PresetRowScan(), HorizontalPanning(), true);
    const std::vector<TerminalCell>& cells = view.Cells;
    printf("{\"exited\": %s, \"exit_code\": %d, \"columns\": %d, \"rows\": %d, \"cells\": [",
           run.End == SimExited ? "true" : "false", run.ExitCode, view.Columns, view.Rows);
    for (size_t i = 0; i < cells.size(); i++) {
        if (i) printf(",");
        if (cells[i].Foreground == BlankForeground) printf("[%u,null,%u]", cells[i].Glyph, cells[i].Background);
        else printf("[%u,%u,%u]", cells[i].Glyph, cells[i].Foreground, cells[i].Background);
    }
    printf("]}\n");
    return 0;
}
