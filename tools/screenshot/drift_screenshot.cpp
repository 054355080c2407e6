// drift-screenshot: the screen drift shows for a folder and a few keys, from the
// simulated PC, for the documentation and for the end-to-end tests of the Linux
// displays, which compare what they show with it. The folder (with its
// sub-folders) is put on drive C:, the whole program runs there with the keys,
// and once it waits for a key after the last one (or, gliding through a picture,
// has run 600 frames past it) its screen is written in the form asked for:
//
//   png    the 25 rows from the display start drawn as the window draws them:
//          8x16 cells of the VGA font in the VGA colours
//   cells  the same rows as video memory holds them: character, attribute
//   ansi   the same rows as ANSI art that drift-render turns into the same screen
//   json   the view a display shows (80x25 from the display start, or the full
//          canvas's view while a picture is on it): its columns and rows, and
//          one [glyph, foreground, background] per cell (foreground null for a
//          blank cell; a colour is a VGA colour number, or 1000000h or'ed with a
//          24-bit one)
//
// usage: drift-screenshot [OPTION]... FOLDER OUTPUT [KEY]...
//   --form FORM          png (the default), cells, ansi or json
//   --dos-folder PATH    where on drive C: the folder goes (C:\ART by default)
//   --linux              the Linux program's face: its browser, row 25 naming the
//                        folder as Linux names it
//   --view COLUMNSxROWS  (json) pictures on the full canvas, as the Linux program
//                        draws them by default, shown in a display of that size,
//                        and the browser as large
//   --arg TEXT           drift's command line
//   --drive LETTER       one more drive, present
//   OUTPUT               a file, or - for standard output
//   KEY                  up down pgup pgdn home end enter esc space c-c, or one
//                        character; each comes 150 frames after the one before

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/host/terminal/terminal_screen.h"
#include "platform/sim/sim.h"
#include "platform/vga_text/text_screen.h"
#include "platform/vga_text/vga_font.h"
#include "tools/drift_render/png_file.h"

static const int KeyFrames = 150;   // from one key to the next
static const int IdleFrames = 600;  // past the last key, for a glide to come to rest

static int Fail(const std::string& message) {
    fprintf(stderr, "drift-screenshot: %s\n", message.c_str());
    return 1;
}

static int Usage() {
    fprintf(stderr,
            "usage: drift-screenshot [--form png|cells|ansi|json] [--dos-folder PATH] [--linux]\n"
            "                        [--view COLUMNSxROWS] [--arg TEXT] [--drive LETTER]... FOLDER OUTPUT [KEY]...\n");
    return 2;
}

// The 25 rows from the display start as video memory holds them.
static std::string ScreenCells() {
    std::string cells;
    for (int i = 0; i < TextRows * TextColumns; i++) {
        uint16_t offset = static_cast<uint16_t>((DisplayStartCell() + i) * 2);
        cells += static_cast<char>(Pc.VideoMemory[offset]);
        cells += static_cast<char>(Pc.VideoMemory[static_cast<uint16_t>(offset + 1)]);
    }
    return cells;
}

// One cell as ANSI: its whole attribute, then its character.
static bool AppendAnsiCell(std::string& ansi, uint8_t character, uint8_t attribute) {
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

static bool ScreenAnsi(std::string& ansi) {
    std::string cells = ScreenCells();
    for (size_t i = 0; i < cells.size(); i += 2) {
        if (!AppendAnsiCell(ansi, static_cast<uint8_t>(cells[i]), static_cast<uint8_t>(cells[i + 1]))) return false;
    }
    return true;
}

static std::string ScreenJson() {
    TerminalView view;
    VisibleCells(view, DisplayStartCell(), PresetRowScan(), HorizontalPanning(), true);
    std::string json =
        "{\"columns\": " + std::to_string(view.Columns) + ", \"rows\": " + std::to_string(view.Rows) + ", \"cells\": [";
    for (size_t i = 0; i < view.Cells.size(); i++) {
        const TerminalCell& cell = view.Cells[i];
        if (i) json += ",";
        json += "[" + std::to_string(cell.Glyph) + ",";
        json += cell.Foreground == BlankForeground ? std::string("null") : std::to_string(cell.Foreground);
        json += "," + std::to_string(cell.Background) + "]";
    }
    return json + "]}\n";
}

static bool ScreenPng(FILE* file, std::string& reason) {
    VgaFont font;
    if (!LoadVgaFont(8, font, reason)) return false;
    TextScreenView view{Pc.VideoMemory, VgaWindowBytes, static_cast<uint16_t>(DisplayStartCell()), PresetRowScan(),
                        true};
    const int width = TextColumns * 8, height = TextRows * 16;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    DrawTextScreen(view, font, height, pixels.data(), width);
    return WritePng(file, width, height, pixels.data(), reason);
}

int main(int argc, char** argv) {
    std::string form = "png", dosFolder = "C:\\ART", commandLine;
    bool linuxFace = false;
    unsigned viewColumns = 0, viewRows = 0;
    std::vector<char> drives;
    std::vector<std::string> words;
    for (int i = 1; i < argc; i++) {
        std::string word = argv[i];
        bool valued = i + 1 < argc;
        if (word == "--form" && valued) form = argv[++i];
        else if (word == "--dos-folder" && valued) dosFolder = argv[++i];
        else if (word == "--linux") linuxFace = true;
        else if (word == "--view" && valued) {
            if (sscanf(argv[++i], "%ux%u", &viewColumns, &viewRows) != 2 || !viewColumns || !viewRows)
                return Fail(std::string("not COLUMNSxROWS: ") + argv[i]);
        } else if (word == "--arg" && valued) commandLine = std::string(" ") + argv[++i];
        else if (word == "--drive" && valued) drives.push_back(argv[++i][0]);
        else if (word.size() > 2 && word.compare(0, 2, "--") == 0) return Usage();
        else words.push_back(word);
    }
    if (words.size() < 2) return Usage();
    if (form != "png" && form != "cells" && form != "ansi" && form != "json") return Fail("no form " + form);
    if (viewColumns && form != "json") return Fail("--view shows the full canvas's view, which only json holds");

    SimReset(false);  // a standard VGA's 32 KB, as the PC and the Linux program have
    UseHostFace(linuxFace);
    if (!SimMirrorFolder(words[0], dosFolder)) return Fail("cannot list the folder " + words[0]);
    if (linuxFace) {
        char* linuxFolder = realpath(words[0].c_str(), nullptr);
        if (linuxFolder) SimNameLongFolder(dosFolder, linuxFolder);
        free(linuxFolder);
    }
    SimSetCurrentDirectory(dosFolder);
    if (viewColumns) {
        SimUseFullCanvas(static_cast<uint16_t>(viewColumns < 1000 ? viewColumns : 1000),
                         static_cast<uint16_t>(viewRows < 1000 ? viewRows : 1000));
        SetTextScreenRoom(static_cast<uint16_t>(viewColumns), static_cast<uint16_t>(viewRows));  // and the browser's
    }
    if (!commandLine.empty()) SimSetCommandLine(commandLine);
    for (char drive : drives) SimSetDrive(drive, SimDrivePresent);
    for (size_t i = 2; i < words.size(); i++) {
        std::vector<int> keys;
        if (!SimNamedKey(words[i], keys)) return Fail("no key " + words[i]);
        SimKeysLater(KeyFrames, keys);
    }
    SimRun run = SimRunProgram(IdleFrames);
    if (run.End == SimExited) return Fail("drift ended before the last key");

    const std::string& output = words[1];
    FILE* file = output == "-" ? stdout : fopen(output.c_str(), "wb");
    if (!file) return Fail(output + ": " + strerror(errno));
    std::string reason, bytes;
    bool written = true;
    if (form == "png") written = ScreenPng(file, reason);
    else if (form == "cells") bytes = ScreenCells();
    else if (form == "json") bytes = ScreenJson();
    else if (!ScreenAnsi(bytes)) {
        written = false;
        reason = "a cell shows a control byte the ANSI cannot hold";
    }
    if (written && !bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        written = false;
        reason = strerror(errno);
    }
    if (fclose(file) != 0 && written) {
        written = false;
        reason = strerror(errno);
    }
    if (!written) {
        if (output != "-") remove(output.c_str());
        return Fail(output + ": " + reason);
    }
    return 0;
}
