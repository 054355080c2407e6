// drift-render: renders an ANSI picture the way drift's viewer loads it, without a
// screen. The picture goes through the system's own LoadPicture into the emulated
// PC's video memory (all 64 KB backed); the tool then writes either that memory as
// it stands (--dump) or a PNG of the canvas rows 1 to max(MaxRow, 25), each cell an
// 8x16 glyph of the VGA font in the 16 VGA colours, blinking cells in their visible
// phase; rows past the 64 KB are drawn from where their offsets wrap to, as the
// interpreter wrote them. Either way it prints "rows: N", N being the picture's
// final MaxRow.
//
// usage: drift-render [--dump] INPUT OUTPUT

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../../ansi/canvas.h"
#include "../../platform/emulated/pc.h"
#include "../../platform/host/one_file_disk.h"
#include "../../shell/shell.h"
#include "../../viewer/picture.h"
#include "png_file.h"
#include "text_screen.h"
#include "vga_font.h"

static int Fail(const std::string& message) {
    fprintf(stderr, "drift-render: %s\n", message.c_str());
    return 1;
}

static int Usage() {
    fprintf(stderr, "usage: drift-render [--dump] INPUT OUTPUT\n");
    return 2;
}

// The input, open for reading and known to be a regular file; -1 and the reason
// otherwise.
static int OpenInput(const char* path, std::string& reason) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = strerror(errno);
        return -1;
    }
    struct stat status;
    if (fstat(fd, &status) != 0) {
        reason = strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        reason = "is a directory";
    } else if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
    } else {
        return fd;
    }
    close(fd);
    return -1;
}

static bool WriteDump(const char* path, std::string& error) {
    FILE* file = fopen(path, "wb");
    if (!file) {
        error = strerror(errno);
        return false;
    }
    bool written = fwrite(Pc.VideoMemory, 1, sizeof Pc.VideoMemory, file) == sizeof Pc.VideoMemory;
    if (!written) error = strerror(errno);
    if (fclose(file) != 0 && written) {
        error = strerror(errno);
        written = false;
    }
    if (!written) unlink(path);
    return written;
}

static bool WritePicturePng(const char* path, const VgaFont& font, std::string& error) {
    int rows = MaxRow > TextRows ? MaxRow : TextRows;
    int width = TextColumns * font.CellWidth;
    int height = rows * VgaGlyphHeight;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    TextScreenView view = {Pc.VideoMemory, sizeof Pc.VideoMemory, 0, 0, true};
    DrawTextScreen(view, font, height, pixels.data(), width);
    return WritePng(path, width, height, pixels.data(), error);
}

int main(int argc, char** argv) {
    bool dump = false;
    std::vector<const char*> paths;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--dump") == 0) {
            dump = true;
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            return Usage();
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (paths.size() != 2) return Usage();
    const char* input = paths[0];
    const char* output = paths[1];

    std::string reason;
    int fd = OpenInput(input, reason);
    if (fd < 0) return Fail(std::string("cannot read ") + input + ": " + reason);

    VgaFont font;
    if (!dump && !LoadVgaFont(8, font, reason)) return Fail(reason);

    // As the program starts and as it prepares every view: a fresh PC, the
    // interpreter started, video memory cleared.
    ResetEmulatedPc(true);
    InitInterpreter();
    ClearVideoMemory();
    HoldPictureFile(fd);
    LoadPicture(PictureName);
    close(fd);

    bool written = dump ? WriteDump(output, reason) : WritePicturePng(output, font, reason);
    if (!written) return Fail(std::string("cannot write ") + output + ": " + reason);
    printf("rows: %u\n", MaxRow);
    return 0;
}
