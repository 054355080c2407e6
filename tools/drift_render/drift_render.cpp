// drift-render: renders an ANSI picture the way drift's viewer loads it, without a
// screen. The picture goes through the system's own LoadPicture, by default into
// the full canvas (every row, as wide as its SAUCE record asks, 24-bit colour), or
// with --vga into the emulated PC's video memory (all 64 KB held) as DRIFT.EXE
// draws on a VGA. The tool then writes a PNG of every row (at least 25) in VGA
// glyphs of 8 or 9 pixel columns as the record asks (--cell-width says otherwise),
// with iCE colours where the record asks for them, else blinking cells in their
// visible phase; or with --dump the cells themselves; or with --thumbnail SIZE
// the first screen scaled down to fit SIZE, for file managers; or with --speed
// BPS an animated PNG of the picture as it arrives at that speed, with --blink
// one of a picture that blinks (animated_png.h). It prints
// "rows: N", N being the picture's height, and for a dump of the full canvas
// "columns: W" before it. With -o DIRECTORY it renders every FILE given into that
// directory, on all processors (or --jobs N).
//
// An output never replaces an input, nor a file that is not drift-render's own
// kind of output, and a failed one leaves nothing behind (output_file.h).

#include <malloc.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "platform/host/quoted_name.h"
#include "tools/drift_render/animated_png.h"
#include "tools/drift_render/loaded_picture.h"
#include "tools/drift_render/output_file.h"
#include "tools/drift_render/picture_outputs.h"
#include "tools/drift_render/render_batch.h"

const int MostJobs = 1024;

static const char UsageLines[] =
    "usage: drift-render [--vga] [--cell-width 8|9] [--dump | --thumbnail SIZE] INPUT OUTPUT\n"
    "       drift-render [--vga] [--cell-width 8|9] --speed BPS [--fps N] | --blink INPUT OUTPUT\n"
    "       drift-render [--vga] [--cell-width 8|9] [--dump | --thumbnail SIZE] [--jobs N] -o DIRECTORY FILE...\n"
    "       drift-render --help | --version\n";

static const char Help[] =
    "\n"
    "Draws ANSI art as drift's viewer loads it: a PNG of the whole picture, every\n"
    "row, as wide as its SAUCE record says, in the VGA font and its 24-bit colours.\n"
    "Prints \"rows: N\", the picture's height. OUTPUT - writes to standard output\n"
    "(and what drift-render says to standard error).\n"
    "\n"
    "  --vga             the canvas of DRIFT.EXE on a VGA: 80 columns, 255 rows,\n"
    "                    16 colours\n"
    "  --cell-width 8|9  cells of 8 or 9 dots, whatever the record asks\n"
    "  --dump            the cells instead of a PNG: a first line saying what the\n"
    "                    dump holds, then two bytes a cell (character, attribute)\n"
    "  --thumbnail SIZE  the first screen scaled down to at most SIZE pixels a side\n"
    "                    (1 to 4096)\n"
    "  --speed BPS       an animated PNG of the picture as it arrives at BPS bits a\n"
    "                    second (10 a byte), an ANSiMation's screen as it plays;\n"
    "                    its last frame the whole picture\n"
    "  --fps N           with --speed: N frames a second (1 to 70; 10 without it)\n"
    "  --blink           an animated PNG of a picture that blinks: its two phases\n"
    "                    in a loop\n"
    "  -o DIRECTORY      every FILE into DIRECTORY, named after it (.png, .bin)\n"
    "  --jobs N          with -o: N threads (1 to 1024) instead of one a processor\n"
    "  --help, --version this text; the version\n"
    "\n"
    "An existing OUTPUT is replaced only when it is empty or drift-render's kind of\n"
    "output (a PNG, or with --dump a dump), and never when it is an input. Exit\n"
    "status: 0 written, 1 a file not read or not written, 2 a bad command line.\n"
    "An animation holds at most 3,000 frames and 64 MB of them; a picture that\n"
    "has not arrived by then is cut, and its last frame shows it whole.\n";

static int Fail(const std::string& message) {
    fprintf(stderr, "drift-render: %s\n", message.c_str());
    return 1;
}

// A command line that is not drift-render's: what is wrong, then the usage.
static int Usage(const std::string& wrong = "") {
    if (!wrong.empty()) fprintf(stderr, "drift-render: %s\n", wrong.c_str());
    fputs(UsageLines, stderr);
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

static std::string Given(const char* option, const char* value) {
    return std::string(option) + " " + QuotedName(value) + ": ";
}

// The whole of the open file fd.
static bool ReadWhole(int fd, std::string& bytes, std::string& reason) {
    struct stat status;
    if (fstat(fd, &status) != 0) {
        reason = strerror(errno);
        return false;
    }
    bytes.resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = pread(fd, &bytes[done], bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = strerror(errno);
            return false;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return true;
}

static int RenderOne(const RenderRequest& request, const std::string& input, const std::string& output) {
    std::string reason;
    int fd = OpenInput(input.c_str(), reason);
    if (fd < 0) return Fail("cannot read " + QuotedName(input) + ": " + reason);
    std::vector<FileIdentity> inputs(1);
    if (!IdentityOf(input, inputs[0])) inputs.clear();
    OutputFile out;
    if (!out.Open(output, request.Dump ? OutputKind::Dump : OutputKind::Png, inputs, reason)) {
        close(fd);
        return Fail("cannot write " + QuotedName(output) + ": " + reason);
    }
    bool animated = request.BitsPerSecond || request.Blink;
    std::string bytes;
    if (animated && !ReadWhole(fd, bytes, reason)) {
        close(fd);
        return Fail("cannot read " + QuotedName(input) + ": " + reason);
    }
    LoadedPicture picture;
    LoadPictureFile(fd, input.c_str(), request.Vga, picture);
    close(fd);
    if (picture.NoticeOnly) return Fail(QuotedName(input) + ": " + picture.Notice);
    if (!OnCanvasAsked(request.Vga, picture, reason)) return Fail(QuotedName(input) + ": " + reason);
    const VgaFont* font = nullptr;
    if (!request.Dump && !(font = VgaFontFor(CellWidthOf(picture, request.CellWidth), reason))) return Fail(reason);
    FILE* report = out.ToStandardOutput() ? stderr : stdout;
    AnimationResult animation = {0, ""};
    bool written;
    if (animated) {
        // The frames load the picture again and again: the whole one is kept apart.
        KeepApart(picture);
        written = WriteAnimatedPng(bytes, input.c_str(), picture, request, *font, out.Stream(), animation, reason);
    } else {
        written = WriteRequested(picture, request, font, out.Stream(), reason);
    }
    if (!written || !out.Commit(reason)) return Fail("cannot write " + QuotedName(output) + ": " + reason);
    fputs(PictureReport(picture, request.Dump).c_str(), report);
    if (animated) fprintf(report, "frames: %u\n", animation.Frames);
    if (!animation.Said.empty())
        fprintf(stderr, "drift-render: %s: %s\n", QuotedName(input).c_str(), animation.Said.c_str());
    if (!picture.Notice.empty())
        fprintf(stderr, "drift-render: %s: %s\n", QuotedName(input).c_str(), picture.Notice.c_str());
    return 0;
}

static int Run(int argc, char** argv) {
    RenderRequest request = {false, false, 0, 0, 0, 0, false};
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
        } else if (strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0) {
            printf("%s%s", UsageLines, Help);
            return 0;
        } else if (strcmp(argument, "--version") == 0) {
            printf("drift-render %s\n", DRIFT_VERSION);
            return 0;
        } else if (strcmp(argument, "--dump") == 0) {
            if (request.Dump) return Usage("--dump given twice");
            request.Dump = true;
        } else if (strcmp(argument, "--vga") == 0) {
            if (request.Vga) return Usage("--vga given twice");
            request.Vga = true;
        } else if (strcmp(argument, "--blink") == 0) {
            if (request.Blink) return Usage("--blink given twice");
            request.Blink = true;
        } else if (strcmp(argument, "--thumbnail") != 0 && strcmp(argument, "--cell-width") != 0 &&
                   strcmp(argument, "--jobs") != 0 && strcmp(argument, "-o") != 0 && strcmp(argument, "--speed") != 0 &&
                   strcmp(argument, "--fps") != 0) {
            return Usage(QuotedName(argument) + ": no such option");
        } else if (i + 1 == argc) {
            return Usage(std::string(argument) + " takes a value");
        } else if (strcmp(argument, "--thumbnail") == 0) {
            const char* size = argv[++i];
            if (request.ThumbnailSize) return Usage("--thumbnail given twice");
            if (!(request.ThumbnailSize = WholeNumber(size, MaxThumbnailSize))) {
                return Usage(Given(argument, size) + "the size is a whole number of pixels from 1 to " +
                             std::to_string(MaxThumbnailSize));
            }
        } else if (strcmp(argument, "--cell-width") == 0) {
            const char* width = argv[++i];
            if (request.CellWidth) return Usage("--cell-width given twice");
            if (strcmp(width, "8") != 0 && strcmp(width, "9") != 0) {
                return Usage(Given(argument, width) + "a cell is 8 or 9 dots wide");
            }
            request.CellWidth = width[0] - '0';
        } else if (strcmp(argument, "--speed") == 0) {
            const char* speed = argv[++i];
            if (request.BitsPerSecond) return Usage("--speed given twice");
            if (!(request.BitsPerSecond =
                      static_cast<uint32_t>(WholeNumber(speed, static_cast<int>(MostBitsPerSecond))))) {
                return Usage(Given(argument, speed) + "the speed is a whole number of bits a second from 1 to " +
                             std::to_string(MostBitsPerSecond));
            }
        } else if (strcmp(argument, "--fps") == 0) {
            const char* rate = argv[++i];
            if (request.FramesPerSecond) return Usage("--fps given twice");
            if (!(request.FramesPerSecond = WholeNumber(rate, MostFramesPerSecond))) {
                return Usage(Given(argument, rate) + "the frames a second are a whole number from 1 to " +
                             std::to_string(MostFramesPerSecond));
            }
        } else if (strcmp(argument, "--jobs") == 0) {
            const char* count = argv[++i];
            if (jobs) return Usage("--jobs given twice");
            if (!(jobs = WholeNumber(count, MostJobs))) {
                return Usage(Given(argument, count) + "the threads are a whole number from 1 to " +
                             std::to_string(MostJobs));
            }
        } else {
            if (directory) return Usage("-o given twice");
            if (!*argv[i + 1]) return Usage("-o '': the directory has no name");
            directory = argv[++i];
        }
    }
    if (request.Dump && request.ThumbnailSize)
        return Usage("--dump and --thumbnail: a dump is of the cells, not pixels");
    if (request.Dump && request.CellWidth) return Usage("--dump and --cell-width: a dump is of the cells, not pixels");
    bool animated = request.BitsPerSecond || request.Blink;
    if (request.FramesPerSecond && !request.BitsPerSecond) return Usage("--fps: only with --speed");
    if (request.BitsPerSecond && request.Blink)
        return Usage("--speed and --blink: an animation is of the arrival or of the blink");
    if (animated && (request.Dump || request.ThumbnailSize))
        return Usage(std::string(request.Blink ? "--blink" : "--speed") + " and " +
                     (request.Dump ? "--dump" : "--thumbnail") + ": an animation is a PNG of the whole picture");
    if (animated && directory) return Usage(std::string(request.Blink ? "--blink" : "--speed") + ": one INPUT, not -o");
    if (directory) {
        if (paths.empty()) return Usage("-o: no FILE given");
        return RenderBatch(request, directory, WithArchiveMembers(paths), jobs ? jobs : AvailableProcessors());
    }
    if (jobs) return Usage("--jobs: only with -o");
    if (paths.size() > 2) {
        return Usage(std::to_string(paths.size()) + " files given: several pictures go into a directory with -o");
    }
    if (paths.size() != 2) return Usage(paths.empty() ? "no INPUT and OUTPUT given" : "no OUTPUT given");
    return RenderOne(request, paths[0], paths[1]);
}

int main(int argc, char** argv) {
    BoundAllocatorArenas();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // What is half written is in a temporary file, which goes with the process
        // or is removed as its writer unwinds.
        return Fail("out of memory");
    }
}
