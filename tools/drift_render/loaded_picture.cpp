#include "tools/drift_render/loaded_picture.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_map>

#include "ansi/interpreter.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/emulated/pc.h"
#include "platform/host/linux_disk/archive.h"
#include "platform/host/linux_disk/one_file_disk.h"
#include "platform/picture_look.h"
#include "platform/sim/system_state.h"
#include "platform/vga_text/text_screen.h"
#include "platform/vga_text/vga_font.h"
#include "shell/shell.h"
#include "viewer/picture_formats.h"
#include "viewer/text_reader.h"
#include "viewer/viewer.h"

// A path as the Linux disk's archives take it: absolute.
static std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char* here = getcwd(nullptr, 0);
    std::string whole = here ? JoinPath(here, path) : path;
    free(here);
    return whole;
}

std::vector<std::string> WithArchiveMembers(const std::vector<std::string>& paths) {
    std::vector<std::string> inputs;
    for (const std::string& path : paths) {
        std::vector<std::string> members;
        if (!IsArchiveFile(Absolute(path)) || !ListArchiveFiles(Absolute(path), members)) {
            inputs.push_back(path);
            continue;
        }
        std::string folder = path.back() == '/' ? path.substr(0, path.size() - 1) : path;
        for (const std::string& member : members) inputs.push_back(folder + "/" + member);
    }
    return inputs;
}

std::vector<size_t> ReadingOrder(const std::vector<std::string>& inputs) {
    // Each input's key: the index of the first input of its archive and its place
    // there; an input in no archive is its own.
    std::vector<std::pair<size_t, size_t>> keys(inputs.size());
    std::unordered_map<std::string, size_t> firstOf;
    for (size_t i = 0; i < inputs.size(); i++) {
        std::string whole = Absolute(inputs[i]), archive;
        size_t place;
        if (InArchive(whole) && MemberPlace(whole, archive, place)) {
            keys[i] = {firstOf.emplace(archive, i).first->second, place};
        } else {
            keys[i] = {i, 0};
        }
    }
    std::vector<size_t> order(inputs.size());
    for (size_t i = 0; i < order.size(); i++) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    return order;
}

int OpenInput(const char* path, std::string& reason) {
    // A member of an archive is read into memory.
    std::string whole = Absolute(path);
    if (InArchive(whole)) {
        int member;
        if (OpenArchiveMember(whole, member) == 0) return member;
        reason = ArchiveFailure().empty() ? strerror(ENOENT) : ArchiveFailure();
        return -1;
    }
    // Not blocking: a FIFO with no writer must not hold the open up.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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

// The font of the picture loaded last, as the dump names it: the file's own with
// its size, or a built-in one by the name a SAUCE record gives it; on the VGA's
// canvas the VGA's, which DRIFT.EXE shows it in.
static std::string FontDescription(bool vga) {
    const PictureLookState& look = Pc.Look;
    if (look.OwnFont && !vga) {
        return "the file's own, 8x" + std::to_string(look.GlyphHeight) + ", " + std::to_string(look.GlyphCount) +
               " characters";
    }
    TextRef name = BuiltInFontName(vga ? BuiltInFont::Vga : look.Font);
    return std::string(reinterpret_cast<const char*>(name.Chars), name.Length);
}

void LoadPictureFile(int fd, const char* name, bool vga, LoadedPicture& picture) {
    // As the program starts and as it prepares every view: a fresh PC, the
    // interpreter started, video memory cleared. Nothing the last picture left (a
    // sequence cut off at its end, a saved cursor, a pending error) reaches this one.
    ZeroSystemState();
    ResetEmulatedPc(true);
    if (!vga) ChooseCanvas(CanvasKind::Full);
    InitInterpreter();
    ClearVideoMemory();
    HoldPictureFile(fd, name);
    LoadPicture(PictureName);

    // Without the address space for a full canvas the picture went on the VGA's.
    vga = !FullCanvasShown();
    picture.Vga = vga;
    picture.Columns = Canvas.Columns;
    picture.RecordedCellWidth = RecordedCellWidth();
    picture.NonBlink = !Viewer.BlinkShown;  // as the record or the picture's own ESC [ ? 33 h asks
    TextRef format = FormatName(Loader.LoadedFormat);
    picture.Format.assign(reinterpret_cast<const char*>(format.Chars), format.Length);
    picture.Font = FontDescription(vga);
    picture.Notice.assign(reinterpret_cast<const char*>(Loader.PictureNotice.Chars), Loader.PictureNotice.Length);
    picture.NoticeOnly = Loader.NoticeOnly;
    picture.Ansimation = IsAnsimation();
    uint16_t height = static_cast<uint16_t>(Reader.PictureRecord[SauceHeightOffset] |
                                            Reader.PictureRecord[SauceHeightOffset + 1] << 8);
    picture.ScreenRows = picture.Ansimation && height >= 1 && height <= 255 ? height : TextRows;
    picture.TextBytes = Reader.TextBytes;
    // The VGA's canvas is drawn as DRIFT.EXE shows it, in the VGA's font and colours.
    picture.Look = vga || IsVgaLook(Pc.Look) ? nullptr : std::make_shared<const PictureLookState>(Pc.Look);
    picture.CellCopy.clear();
    picture.ColourCopy.clear();
    if (vga) {
        picture.Cells = Pc.VideoMemory;
        picture.Colours = nullptr;
        picture.HeldBytes = sizeof Pc.VideoMemory;
        picture.Rows = Interpreter.MaxRow;
    } else {
        picture.Cells = CanvasCells;
        picture.Colours = Interpreter.ColoursInUse ? CanvasColourCells : nullptr;
        // Of a picture that ended before the row limit, the rows below the last one
        // a cell was stored in were made by line ends alone: not the picture's.
        uint32_t rows = ShownRows();
        uint32_t rowBytes = 2 * picture.Columns;
        uint32_t drawnRows = (CanvasReach + rowBytes - 1) / rowBytes;
        if (Interpreter.MaxRow < Canvas.RowLimit && drawnRows < rows) rows = drawnRows;
        picture.Rows = std::max<uint32_t>(1, rows);
        picture.HeldBytes = picture.Rows * picture.Columns * 2;
    }
}

void KeepApart(LoadedPicture& picture) {
    picture.CellCopy.assign(picture.Cells, picture.Cells + picture.HeldBytes);
    picture.Cells = picture.CellCopy.data();
    if (picture.Colours) {
        picture.ColourCopy.assign(picture.Colours, picture.Colours + picture.HeldBytes);
        picture.Colours = picture.ColourCopy.data();
    }
}

bool OnCanvasAsked(bool vga, const LoadedPicture& picture, std::string& reason) {
    if (vga || !picture.Vga) return true;
    reason = "not drawn: no memory for the full canvas (--vga draws the VGA's 255 rows)";
    return false;
}
