// drift-render: renders an ANSI picture the way drift's viewer loads it, without a
// screen. The picture goes through the system's own LoadPicture into the emulated
// PC's video memory (all 64 KB backed); the tool then writes either that memory as
// it stands (--dump) or a PNG of the canvas rows 1 to max(MaxRow, 25), each cell an
// 8x16 glyph of the VGA font in the 16 VGA colours, blinking cells in their visible
// phase; rows past the 64 KB are drawn from where their offsets wrap to, as the
// interpreter wrote them. With --thumbnail SIZE the PNG is the picture's first
// screen scaled down to fit SIZE, for file managers. Either way it prints
// "rows: N", N being the picture's final MaxRow.
//
// usage: drift-render [--dump | --thumbnail SIZE] INPUT OUTPUT

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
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
    fprintf(stderr, "usage: drift-render [--dump | --thumbnail SIZE] INPUT OUTPUT\n");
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

// The largest thumbnail size taken, in pixels: above the largest size file
// managers ask for (1024), and a picture's first screen is smaller anyway.
const int MaxThumbnailSize = 4096;

// SIZE of --thumbnail: a whole number from 1 to MaxThumbnailSize; 0 otherwise.
static int ThumbnailSize(const char* text) {
    int size = 0;
    for (const char* c = text; *c; c++) {
        if (*c < '0' || *c > '9' || size > MaxThumbnailSize) return 0;
        size = size * 10 + (*c - '0');
    }
    return size <= MaxThumbnailSize ? size : 0;
}

// The thumbnail of a picture drawn as pixels (0xRRGGBB, width x height): its top,
// the scan lines of the first screen the viewer shows, scaled down by area so that
// neither side exceeds size pixels (never enlarged). Each pixel of the result is
// the mean of the pixels it covers, parts of pixels weighed by the part covered.
static std::vector<uint32_t> Thumbnail(const std::vector<uint32_t>& pixels, int width, int height, int size,
                                       int& thumbWidth, int& thumbHeight) {
    height = std::min(height, TextRows * VgaGlyphHeight);
    double scale = std::min({1.0, static_cast<double>(size) / width, static_cast<double>(size) / height});
    thumbWidth = std::clamp(static_cast<int>(std::lround(width * scale)), 1, size);
    thumbHeight = std::clamp(static_cast<int>(std::lround(height * scale)), 1, size);

    // Along one side: for each pixel of the result, the source pixels it covers and
    // the share each has in it.
    struct Share {
        int Result, Source;
        double Weight;
    };
    auto shares = [](int from, int to) {
        std::vector<Share> list;
        double step = static_cast<double>(from) / to;
        for (int i = 0; i < to; i++) {
            double begin = i * step, end = (i + 1) * step;
            for (int s = static_cast<int>(begin); s < from && s < end; s++) {
                double covered = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
                if (covered > 0) list.push_back({i, s, covered / step});
            }
        }
        return list;
    };
    std::vector<Share> across = shares(width, thumbWidth), down = shares(height, thumbHeight);

    // Across first, into three channels of thumbWidth x height; then down.
    std::vector<double> narrow(static_cast<size_t>(thumbWidth) * height * 3, 0.0);
    for (int y = 0; y < height; y++) {
        for (const Share& share : across) {
            uint32_t pixel = pixels[static_cast<size_t>(y) * width + share.Source];
            double* to = &narrow[(static_cast<size_t>(y) * thumbWidth + share.Result) * 3];
            to[0] += share.Weight * (pixel >> 16 & 0xFF);
            to[1] += share.Weight * (pixel >> 8 & 0xFF);
            to[2] += share.Weight * (pixel & 0xFF);
        }
    }
    std::vector<double> scaled(static_cast<size_t>(thumbWidth) * thumbHeight * 3, 0.0);
    for (const Share& share : down) {
        const double* from = &narrow[static_cast<size_t>(share.Source) * thumbWidth * 3];
        double* to = &scaled[static_cast<size_t>(share.Result) * thumbWidth * 3];
        for (int i = 0; i < thumbWidth * 3; i++) to[i] += share.Weight * from[i];
    }
    std::vector<uint32_t> thumbnail(static_cast<size_t>(thumbWidth) * thumbHeight);
    for (size_t i = 0; i < thumbnail.size(); i++) {
        uint32_t channels[3];
        for (int c = 0; c < 3; c++) channels[c] = std::min(255L, std::lround(scaled[i * 3 + c]));
        thumbnail[i] = channels[0] << 16 | channels[1] << 8 | channels[2];
    }
    return thumbnail;
}

// thumbnailSize 0: the whole canvas; else its thumbnail of that size.
static bool WritePicturePng(const char* path, const VgaFont& font, int thumbnailSize, std::string& error) {
    int rows = MaxRow > TextRows ? MaxRow : TextRows;
    int width = TextColumns * font.CellWidth;
    int height = rows * VgaGlyphHeight;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    TextScreenView view = {Pc.VideoMemory, sizeof Pc.VideoMemory, 0, 0, true};
    DrawTextScreen(view, font, height, pixels.data(), width);
    if (thumbnailSize > 0) pixels = Thumbnail(pixels, width, height, thumbnailSize, width, height);
    return WritePng(path, width, height, pixels.data(), error);
}

int main(int argc, char** argv) {
    bool dump = false;
    int thumbnailSize = 0;
    std::vector<const char*> paths;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--dump") == 0) {
            dump = true;
        } else if (strcmp(argv[i], "--thumbnail") == 0) {
            if (++i == argc || thumbnailSize || !(thumbnailSize = ThumbnailSize(argv[i]))) return Usage();
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            return Usage();
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (paths.size() != 2 || (dump && thumbnailSize)) return Usage();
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

    bool written = dump ? WriteDump(output, reason) : WritePicturePng(output, font, thumbnailSize, reason);
    if (!written) return Fail(std::string("cannot write ") + output + ": " + reason);
    printf("rows: %u\n", MaxRow);
    return 0;
}
