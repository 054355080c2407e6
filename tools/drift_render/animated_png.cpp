#include "tools/drift_render/animated_png.h"

#include <errno.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/vga_text/text_screen.h"
#include "platform/vga_text/vga_palette.h"
#include "tools/drift_render/png_file.h"

namespace {

// Pixels drawn at a time before they go to the frame's compression, as the PNG's
// bands are.
const size_t BandPixels = 256 << 10;
// Compressed bytes of a frame to an fdAT chunk.
const size_t FrameChunkBytes = 1 << 20;

// The cells and colours of the rows the animation shows, rows x columns of them
// (character, attribute; each cell's colours at its offset and the next), blank
// where the picture holds none.
struct FrameCells {
    std::vector<uint8_t> Cells;
    std::vector<uint32_t> Colours;  // empty without 24-bit colours
};

void TakeCells(const LoadedPicture& picture, uint32_t rows, uint32_t columns, bool colours, FrameCells& into) {
    size_t rowBytes = 2 * static_cast<size_t>(columns);
    into.Cells.assign(rows * rowBytes, 0);
    into.Colours.assign(colours ? rows * rowBytes : 0, 0);
    size_t pictureRowBytes = 2 * static_cast<size_t>(picture.Columns);
    size_t kept = std::min(rowBytes, pictureRowBytes);
    for (uint32_t row = 0; row < rows; row++) {
        size_t at = row * pictureRowBytes;
        if (at >= picture.HeldBytes) break;
        size_t count = std::min<size_t>(kept, picture.HeldBytes - at);
        memcpy(&into.Cells[row * rowBytes], picture.Cells + at, count);
        if (colours && picture.Colours) memcpy(&into.Colours[row * rowBytes], picture.Colours + at, count * 4);
    }
}

// A rectangle of cells.
struct CellRegion {
    uint32_t Top, Left, Rows, Columns;
};

// The smallest rectangle holding every cell in which the two differ; false where
// none does.
bool ChangedRegion(const FrameCells& before, const FrameCells& after, uint32_t rows, uint32_t columns,
                   CellRegion& region) {
    size_t rowBytes = 2 * static_cast<size_t>(columns);
    bool colours = !after.Colours.empty();
    uint32_t top = rows, bottom = 0, left = columns, right = 0;
    for (uint32_t row = 0; row < rows; row++) {
        size_t at = row * rowBytes;
        bool same = memcmp(&before.Cells[at], &after.Cells[at], rowBytes) == 0 &&
                    (!colours || memcmp(&before.Colours[at], &after.Colours[at], rowBytes * 4) == 0);
        if (same) continue;
        for (uint32_t column = 0; column < columns; column++) {
            size_t cell = at + 2 * column;
            bool differs = before.Cells[cell] != after.Cells[cell] || before.Cells[cell + 1] != after.Cells[cell + 1] ||
                           (colours && (before.Colours[cell] != after.Colours[cell] ||
                                        before.Colours[cell + 1] != after.Colours[cell + 1]));
            if (!differs) continue;
            top = std::min(top, row);
            bottom = std::max(bottom, row);
            left = std::min(left, column);
            right = std::max(right, column);
        }
    }
    if (top == rows) return false;
    region = {top, left, bottom - top + 1, right - left + 1};
    return true;
}

// A frame as it goes into the file: where it lies in pixels, how long it shows,
// its compressed lines.
struct StoredFrame {
    uint32_t X, Y, Width, Height;
    uint16_t DelayNumerator, DelayDenominator;
    std::vector<uint8_t> Data;
};

// The frames of one animation, drawn from cells in the picture's look.
class Animation {
  public:
    Animation(const PictureLook& look, const PngShape& shape, uint32_t columns, bool nonBlink)
        : Look(look), Shape(shape), Columns(columns), NonBlink(nonBlink) {}

    // The region of the cells as a frame shown for delay (a fraction of a second).
    bool Add(const FrameCells& cells, const CellRegion& region, bool blinkVisible, uint16_t numerator,
             uint16_t denominator, std::string& error) {
        const VgaFont& font = *Look.Font;
        CanvasView view = {};
        view.Cells = cells.Cells.data();
        view.Colours = cells.Colours.empty() ? nullptr : cells.Colours.data();
        view.Palette = Look.OwnColours ? Look.Colours : nullptr;
        view.RowCells = Columns;
        view.RowWidth = Columns;
        view.OffsetMask = 0xFFFFFFFF;
        view.HeldBytes = static_cast<uint32_t>(std::min<size_t>(cells.Cells.size(), 0xFFFFFFFF));
        view.FirstColumn = region.Left;
        view.Columns = region.Columns;
        view.NonBlink = NonBlink;
        view.BlinkVisible = blinkVisible;
        uint32_t width = ViewWidth(view, font);
        PngShape shape = {width, region.Rows * font.Height, Shape.Palette};
        PngWriter png;
        if (!png.OpenFrame(shape, error)) return false;
        uint32_t bandRows = std::max<uint32_t>(1, BandPixels / (static_cast<size_t>(width) * font.Height));
        for (uint32_t first = 0; first < region.Rows; first += bandRows) {
            view.FirstRow = region.Top + first;
            view.Rows = std::min(bandRows, region.Rows - first);
            size_t count = static_cast<size_t>(width) * ViewHeight(view, font);
            if (Pixels.size() < count) Pixels.resize(count);
            DrawCanvas(view, font, Pixels.data(), width);
            bool added;
            if (Shape.Palette.empty()) {
                added = png.AddRgbLines(Pixels.data(), width, ViewHeight(view, font), error);
            } else {
                if (Indices.size() < count) Indices.resize(count);
                for (size_t i = 0; i < count; i++) Indices[i] = IndexOf(Pixels[i]);
                added = png.AddIndexedLines(Indices.data(), width, ViewHeight(view, font), error);
            }
            if (!added) return false;
        }
        if (!png.Finish(error)) return false;
        Frames.push_back({region.Left * font.CellWidth, region.Top * font.Height, shape.Width, shape.Height, numerator,
                          denominator, png.FrameData()});
        Bytes += Frames.back().Data.size();
        return true;
    }

    // The last frame shows one frame time longer.
    void Lengthen() { Frames.back().DelayNumerator++; }

    bool Write(FILE* out, uint32_t plays, std::string& error) const;

    size_t Bytes = 0;
    std::vector<StoredFrame> Frames;

  private:
    // The palette index of a pixel: every colour a frame draws is one of the sixteen.
    uint8_t IndexOf(uint32_t pixel) {
        if (pixel == LastPixel) return LastIndex;
        uint8_t index = 0;
        while (index + 1u < Shape.Palette.size() && Shape.Palette[index] != pixel) index++;
        LastPixel = pixel;
        LastIndex = index;
        return index;
    }

    const PictureLook& Look;
    const PngShape& Shape;
    uint32_t Columns;
    bool NonBlink;
    std::vector<uint32_t> Pixels;
    std::vector<uint8_t> Indices;
    uint32_t LastPixel = 0xFFFFFFFF;
    uint8_t LastIndex = 0;
};

void PutBigEndian(std::vector<uint8_t>& to, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<uint8_t>(value >> shift));
}

const uint8_t DisposeNone = 0;  // fcTL: the frame stays as the next is drawn over it
const uint8_t BlendSource = 0;  // fcTL: the frame's pixels replace those under it

// The file: signature, IHDR, acTL, PLTE, and each frame's fcTL and data (the first
// in IDAT, being the image too; the others in fdAT), the chunks numbered in order.
bool Animation::Write(FILE* out, uint32_t plays, std::string& error) const {
    if (fwrite(PngSignature, 1, sizeof PngSignature, out) != sizeof PngSignature) {
        error = strerror(errno);
        return false;
    }
    std::vector<uint8_t> header = PngHeaderData(Shape);
    std::vector<uint8_t> control;
    PutBigEndian(control, static_cast<uint32_t>(Frames.size()));
    PutBigEndian(control, plays);
    if (!WritePngChunk(out, "IHDR", header.data(), header.size(), error) ||
        !WritePngChunk(out, "acTL", control.data(), control.size(), error))
        return false;
    if (!Shape.Palette.empty()) {
        std::vector<uint8_t> palette = PngPaletteData(Shape);
        if (!WritePngChunk(out, "PLTE", palette.data(), palette.size(), error)) return false;
    }
    uint32_t sequence = 0;
    for (size_t f = 0; f < Frames.size(); f++) {
        const StoredFrame& frame = Frames[f];
        std::vector<uint8_t> fctl;
        PutBigEndian(fctl, sequence++);
        for (uint32_t value : {frame.Width, frame.Height, frame.X, frame.Y}) PutBigEndian(fctl, value);
        for (uint16_t value : {frame.DelayNumerator, frame.DelayDenominator}) {
            fctl.push_back(static_cast<uint8_t>(value >> 8));
            fctl.push_back(static_cast<uint8_t>(value));
        }
        fctl.push_back(DisposeNone);
        fctl.push_back(BlendSource);
        if (!WritePngChunk(out, "fcTL", fctl.data(), fctl.size(), error)) return false;
        for (size_t at = 0; at < frame.Data.size(); at += FrameChunkBytes) {
            size_t count = std::min(FrameChunkBytes, frame.Data.size() - at);
            if (f == 0) {
                if (!WritePngChunk(out, "IDAT", frame.Data.data() + at, count, error)) return false;
                continue;
            }
            std::vector<uint8_t> data;
            PutBigEndian(data, sequence++);
            data.insert(data.end(), frame.Data.begin() + static_cast<long>(at),
                        frame.Data.begin() + static_cast<long>(at + count));
            if (!WritePngChunk(out, "fdAT", data.data(), data.size(), error)) return false;
        }
    }
    return WritePngChunk(out, "IEND", nullptr, 0, error);
}

// The bytes of the file that arrive: its text, up to the first 1Ah of a text format.
uint32_t ArrivingBytes(const std::string& file, const LoadedPicture& whole) {
    uint32_t text = std::min<uint32_t>(whole.TextBytes, static_cast<uint32_t>(file.size()));
    if (whole.Format != "ANSI" && whole.Format != "PCBoard") return text;
    size_t end = file.find('\x1a');
    return end < text ? static_cast<uint32_t>(end) : text;
}

std::string Thousands(uint64_t number) {
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

}  // namespace

bool WriteAnimatedPng(const std::string& fileBytes, const char* name, const LoadedPicture& whole,
                      const RenderRequest& request, const VgaFont& vgaFont, FILE* out, AnimationResult& result,
                      std::string& error) {
    PictureLook look = LookOf(whole, vgaFont);
    const VgaFont& font = *look.Font;
    uint32_t columns = whole.Columns;
    // An ANSiMation's frames are its screen; any other picture's the whole of it.
    uint32_t rows = whole.Ansimation ? whole.ScreenRows : PngRows(whole);
    bool colours = whole.Colours != nullptr;
    PngShape shape = {columns * font.CellWidth, rows * font.Height, {}};
    // Without 24-bit colours every frame is drawn in the picture's sixteen.
    const uint32_t* sixteen = look.OwnColours ? look.Colours : VgaPalette;
    if (!colours) shape.Palette.assign(sixteen, sixteen + 16);
    Animation animation(look, shape, columns, whole.NonBlink);
    FrameCells cells, before;
    TakeCells(whole, rows, columns, colours, cells);
    CellRegion all = {0, 0, rows, columns};
    result.Said.clear();

    if (request.Blink) {
        // The hidden phase redraws the cells whose attribute has bit 7.
        uint32_t top = rows, bottom = 0, left = columns, right = 0;
        for (uint32_t row = 0; row < rows && !whole.NonBlink; row++) {
            for (uint32_t column = 0; column < columns; column++) {
                if (!(cells.Cells[(static_cast<size_t>(row) * columns + column) * 2 + 1] & 0x80)) continue;
                top = std::min(top, row);
                bottom = std::max(bottom, row);
                left = std::min(left, column);
                right = std::max(right, column);
            }
        }
        if (!animation.Add(cells, all, true, BlinkPhaseFrames, VgaFramesPerSecond, error)) return false;
        if (top == rows) {
            result.Said =
                whole.NonBlink ? "its iCE colours blink nothing: one frame" : "nothing in it blinks: one frame";
        } else {
            CellRegion blinking = {top, left, bottom - top + 1, right - left + 1};
            if (!animation.Add(cells, blinking, false, BlinkPhaseFrames, VgaFramesPerSecond, error)) return false;
        }
        result.Frames = static_cast<uint32_t>(animation.Frames.size());
        return animation.Write(out, 0, error);
    }

    uint32_t bps = request.BitsPerSecond;
    int fps = request.FramesPerSecond ? request.FramesPerSecond : DefaultFramesPerSecond;
    uint32_t total = ArrivingBytes(fileBytes, whole);
    std::string tail = fileBytes.substr(std::min<size_t>(whole.TextBytes, fileBytes.size()));
    int part = memfd_create("drift-render frame", MFD_CLOEXEC);
    if (part < 0) {
        error = std::string("no memory file for the frames: ") + strerror(errno);
        return false;
    }
    LoadedPicture arrived;
    uint32_t shown = 0;  // the bytes the last frame drawn shows
    bool cut = false;
    for (uint32_t frame = 1;; frame++) {
        uint32_t bytes = std::min(total, BytesArrivedBy(frame, bps, fps));
        bool last = bytes >= total;
        cut = !last && (frame == MostAnimationFrames || animation.Bytes > MostAnimationBytes);
        if (frame > 1 && !last && !cut && bytes == shown) {
            animation.Lengthen();
            continue;
        }
        before.Cells.swap(cells.Cells);
        before.Colours.swap(cells.Colours);
        if (last || cut) {
            TakeCells(whole, rows, columns, colours, cells);
        } else {
            // The picture as far as it has arrived: its first bytes, and its record.
            bool written = ftruncate(part, 0) == 0 &&
                           pwrite(part, fileBytes.data(), bytes, 0) == static_cast<ssize_t>(bytes) &&
                           pwrite(part, tail.data(), tail.size(), bytes) == static_cast<ssize_t>(tail.size());
            if (!written) {
                error = std::string("cannot write a frame's file: ") + strerror(errno);
                close(part);
                return false;
            }
            LoadPictureFile(part, name, request.Vga, arrived);
            TakeCells(arrived, rows, columns, colours, cells);
        }
        shown = bytes;
        CellRegion changed = all;
        if (frame > 1 && !ChangedRegion(before, cells, rows, columns, changed)) {
            animation.Lengthen();
        } else if (!animation.Add(cells, changed, true, 1, static_cast<uint16_t>(fps), error)) {
            close(part);
            return false;
        }
        if (last || cut) break;
    }
    close(part);
    result.Frames = static_cast<uint32_t>(animation.Frames.size());
    if (cut) {
        result.Said = "cut after " + Thousands(shown) + " of " + Thousands(total) + " bytes (" +
                      (animation.Bytes > MostAnimationBytes ? Thousands(MostAnimationBytes >> 20) + " MB of frames"
                                                            : Thousands(MostAnimationFrames) + " frames") +
                      " at " + Thousands(bps) + " bits a second): the last frame shows the whole picture";
    }
    return animation.Write(out, 1, error);
}
