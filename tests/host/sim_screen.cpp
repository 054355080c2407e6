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

#include <stdio.h>

#include <string>
#include <vector>

#include "platform/host/terminal_screen.h"
#include "platform/sim/sim.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: sim_screen LINUX_DIR DOS_DIR [--arg TEXT] [--drive LETTER]... [KEY]...\n");
        return 2;
    }
    SimReset(false);  // the Linux program's PC: a standard VGA's 32 KB
    std::string dosDir = argv[2];
    SimMirrorFolder(argv[1], dosDir);
    SimSetCurrentDirectory(dosDir);
    for (int i = 3; i < argc; i++) {
        std::string word = argv[i];
        if (word == "--arg" && i + 1 < argc) {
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

    TerminalCell cells[TerminalRows * TerminalColumns];
    VisibleCells(cells, DisplayStartCell(), PresetRowScan(), true);
    printf("{\"exited\": %s, \"exit_code\": %d, \"cells\": [", run.End == SimExited ? "true" : "false", run.ExitCode);
    for (int i = 0; i < TerminalRows * TerminalColumns; i++) {
        if (i) printf(",");
        if (cells[i].Foreground == BlankForeground) printf("[%u,null,%d]", cells[i].Glyph, cells[i].Background);
        else printf("[%u,%d,%d]", cells[i].Glyph, cells[i].Foreground, cells[i].Background);
    }
    printf("]}\n");
    return 0;
}
