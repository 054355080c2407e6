// drift-render: renders an ANSI picture the way drift's viewer loads it, without a
// screen. The picture goes through the system's own LoadPicture, by default into
// the full canvas (every row, as wide as its SAUCE record asks, 24-bit colour), or
// with --vga into the emulated PC's video memory (all 64 KB held) as DRIFT.EXE
// draws on a VGA. The tool then writes a PNG of every row (at least 25) in VGA
// glyphs of 8 or 9 pixel columns as the record asks (--cell-width says otherwise),
// with iCE colours where the record asks for them, else blinking cells in their
// visible phase; or with --dump the cells themselves; or with --thumbnail SIZE
// the first screen scaled down to fit SIZE, for file managers. It prints
// "rows: N", N being the picture's height, and for a dump of the full canvas
// "columns: W" before it. With -o DIRECTORY it renders every FILE given into that
// directory, on all processors (or --jobs N).
//
// usage: drift-render [--vga] [--cell-width 8|9] [--dump | --thumbnail SIZE] INPUT OUTPUT
//        drift-render [--vga] [--cell-width 8|9] [--dump | --thumbnail SIZE] [--jobs N] -o DIRECTORY FILE...

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tools/drift_render/loaded_picture.h"
#include "tools/drift_render/picture_outputs.h"
#include "tools/drift_render/render_batch.h"

const int MostJobs = 1024;

static int Fail(const std::string& message) {
    fprintf(stderr, "drift-render: %s\n", message.c_str());
    return 1;
}

static int Usage() {
    fprintf(stderr,
            "usage: drift-render [--vga] [--cell-width 8|9] [--dump | --thumbnail SIZE] INPUT OUTPUT\n"
            "       drift-render [--vga] [--cell-width 8|9] [--dump | --thumbnail SIZE] [--jobs N] -o DIRECTORY "
            "FILE...\n");
    return 2;
}

// A whole number from 1 to most; 0 otherwise.
static int WholeNumber(const char* text, int most) {
    int number = 0;
    for (const char* c = text; *c; c++) {
        if (*c < '0' || *c > '9' || number > most) return 0;
        number = number * 10 + (*c - '0');
    }
    return number <= most ? number : 0;
}

static int RenderOne(const RenderRequest& request, const char* input, const char* output) {
    std::string reason;
    int fd = OpenInput(input, reason);
    if (fd < 0) return Fail(std::string("cannot read ") + input + ": " + reason);
    LoadedPicture picture;
    LoadPictureFile(fd, request.Vga, picture);
    close(fd);
    const VgaFont* font = nullptr;
    if (!request.Dump && !(font = VgaFontFor(CellWidthOf(picture, request.CellWidth), reason))) return Fail(reason);
    if (!WriteRequested(picture, request, font, output, reason)) {
        return Fail(std::string("cannot write ") + output + ": " + reason);
    }
    fputs(PictureReport(picture, request.Dump).c_str(), stdout);
    return 0;
}

int main(int argc, char** argv) {
    RenderRequest request = {false, false, 0, 0};
    const char* directory = nullptr;
    int jobs = 0;
    std::vector<std::string> paths;
    bool options = true;
    for (int i = 1; i < argc; i++) {
        const char* argument = argv[i];
        if (!options || argument[0] != '-' || argument[1] == 0) {
            paths.push_back(argument);
        } else if (strcmp(argument, "--") == 0) {
            options = false;
        } else if (strcmp(argument, "--dump") == 0) {
            if (request.Dump) return Usage();
            request.Dump = true;
        } else if (strcmp(argument, "--vga") == 0) {
            if (request.Vga) return Usage();
            request.Vga = true;
        } else if (i + 1 == argc) {
            return Usage();  // every other option takes a value
        } else if (strcmp(argument, "--thumbnail") == 0) {
            if (request.ThumbnailSize || !(request.ThumbnailSize = WholeNumber(argv[++i], MaxThumbnailSize))) {
                return Usage();
            }
        } else if (strcmp(argument, "--cell-width") == 0) {
            const char* width = argv[++i];
            if (request.CellWidth || (strcmp(width, "8") != 0 && strcmp(width, "9") != 0)) return Usage();
            request.CellWidth = width[0] - '0';
        } else if (strcmp(argument, "--jobs") == 0) {
            if (jobs || !(jobs = WholeNumber(argv[++i], MostJobs))) return Usage();
        } else if (strcmp(argument, "-o") == 0) {
            if (directory || !*argv[i + 1]) return Usage();
            directory = argv[++i];
        } else {
            return Usage();
        }
    }
    if (request.Dump && (request.ThumbnailSize || request.CellWidth)) return Usage();
    if (directory) {
        if (paths.empty()) return Usage();
        return RenderBatch(request, directory, paths, jobs ? jobs : AvailableProcessors());
    }
    if (paths.size() != 2 || jobs) return Usage();
    return RenderOne(request, paths[0].c_str(), paths[1].c_str());
}
