// What the simulated PC shows for a directory and a few keys, for the end-to-end
// tests of the Linux displays: a Linux directory (with its sub-directories) is put into
// C:\DRIFT, the whole program runs there until it waits for a key after the last
// one, and the 25 rows from the display start are written twice: as raw cells
// (character, attribute), and as ANSI art that drift-render turns into the same
// screen.
//
// usage: sim_screen_art DIRECTORY KEYS CELLS_OUT ANSI_OUT
//   KEYS: names separated by commas (up, down, pgup, pgdn, home, end, enter,
//   space, esc), or "-" for none.

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sim/sim.h"

static int Fail(const std::string& message) {
    fprintf(stderr, "sim_screen_art: %s\n", message.c_str());
    return 2;
}

static bool KeysOf(const std::string& names, std::vector<std::vector<int>>& keys) {
    if (names == "-") return true;
    std::stringstream list(names);
    std::string name;
    while (std::getline(list, name, ',')) {
        std::vector<int> key;
        if (!SimNamedKey(name, key)) return false;
        keys.push_back(key);
    }
    return true;
}

// One cell as ANSI: its whole attribute, then its character.
static bool AppendCell(std::string& ansi, uint8_t character, uint8_t attribute) {
    static const char AnsiColour[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};  // by PC colour number
    // Bytes the interpreter or the viewer's reader act on rather than draw.
    for (uint8_t control : {7, 8, 9, 10, 11, 12, 13, 26, 27}) {
        if (character == control) return false;
    }
    ansi += "\x1b[0;";
    if (attribute & 0x08) ansi += "1;";
    if (attribute & 0x80) ansi += "5;";
    ansi += std::string("3") + AnsiColour[attribute & 7] + ";4" + AnsiColour[(attribute >> 4) & 7] + "m";
    ansi += static_cast<char>(character);
    return true;
}

int main(int argc, char** argv) {
    if (argc != 5) return Fail("usage: sim_screen_art DIRECTORY KEYS CELLS_OUT ANSI_OUT");
    std::vector<std::vector<int>> keys;
    if (!KeysOf(argv[2], keys)) return Fail(std::string("unknown key in ") + argv[2]);

    SimReset(false);    // a standard VGA, as the Linux program's emulated PC
    UseHostFace(true);  // and its browser, its row 25 naming the Linux folder
    if (!SimMirrorFolder(argv[1], "C:\\DRIFT")) return Fail(std::string("cannot list ") + argv[1]);
    char* linuxFolder = realpath(argv[1], nullptr);
    if (linuxFolder) SimNameLongFolder("C:\\DRIFT", linuxFolder);
    free(linuxFolder);
    SimSetCurrentDirectory("C:\\DRIFT");
    for (const std::vector<int>& key : keys) SimKeysLater(10, key);

    SimRun run = SimRunProgram();
    // The browser waits for a key by the frame, looking out for a new screen size.
    if (run.End != SimKeysExhausted && run.End != SimIdle)
        return Fail("the program did not wait for a key after the last one");

    std::string cells, ansi;
    for (int i = 0; i < 25 * 80; i++) {
        uint16_t offset = static_cast<uint16_t>((DisplayStartCell() + i) * 2);
        uint8_t character = Pc.VideoMemory[offset], attribute = Pc.VideoMemory[offset + 1];
        cells += static_cast<char>(character);
        cells += static_cast<char>(attribute);
        if (!AppendCell(ansi, character, attribute)) return Fail("a cell shows a control byte the ANSI cannot hold");
    }
    std::ofstream(argv[3], std::ios::binary) << cells;
    std::ofstream(argv[4], std::ios::binary) << ansi;
    return 0;
}
