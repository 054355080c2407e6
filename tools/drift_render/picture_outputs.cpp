#include "tools/drift_render/picture_outputs.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/vga_text/text_screen.h"
#include "tools/drift_render/output_file.h"
#include "tools/drift_render/png_file.h"

// Pixels drawn at a time before they go to the PNG writer: a band of whole rows,
// about a screen of 80 columns, small enough for every worker's band to stay in
// its processor's cache.
const size_t BandPixels = 256 << 10;

int CellWidthOf(const LoadedPicture& picture, int asked) {
    if (asked == 8 || asked == 9) return asked;
    return picture.RecordedCellWidth == 9 ? 9 : 8;
}

const VgaFont* VgaFontFor(int cellWidth, std::string& error) {
    static VgaFont fonts[2];
    static bool loaded[2];
    int which = cellWidth == 9;
    if (!loaded[which]) {
        if (!LoadVgaFont(cellWidth, fonts[which], error)) return nullptr;
        loaded[which] = true;
    }
    return &fonts[which];
}

std::string DumpFirstLine(const LoadedPicture& picture) {
    std::string held = picture.Vga ? "video memory" : "columns: " + std::to_string(picture.Columns);
    return DumpSignature + held + ", rows: " + std::to_string(picture.Rows) + "\n";
}

bool WritePictureDump(const LoadedPicture& picture, FILE* file, std::string& error) {
    std::string line = DumpFirstLine(picture);
    size_t size = picture.HeldBytes;
    if (fwrite(line.data(), 1, line.size(), file) == line.size() &&
        (size == 0 || fwrite(picture.Cells, 1, size, file) == size))
        return true;
    error = strerror(errno);
    return false;
}

uint32_t PngRows(const LoadedPicture& picture) {
    return picture.Vga ? std::max<uint32_t>(picture.Rows, TextRows) : picture.Rows;
}

// A band's pixels and the font of a picture with a look of its own, kept from one
// picture to the next on the same thread. The buffers only ever grow and are
// never zeroed: zeroing them anew for every picture would cost as much as
// drawing it. Through a plain pointer, made at the thread's first use: a
// thread-local font itself (32 KB) would be zeroed for every thread at its
// start, the program's first included, whether a picture needs it or not.
struct BandBuffers {
    UnzeroedRoom<uint8_t> Indices;
    UnzeroedRoom<uint32_t> Pixels;
    std::unique_ptr<VgaFont> OwnFont;
};
static thread_local BandBuffers* Bands;

static BandBuffers& ThreadBuffers() {
    if (!Bands) Bands = new BandBuffers();
    return *Bands;
}

void ReleaseThreadBuffers() {
    delete Bands;
    Bands = nullptr;
    ReleasePngScratch();
}

PictureLook LookOf(const LoadedPicture& picture, const VgaFont& vgaFont) {
    PictureLook look = {&vgaFont, {}, false};
    if (!picture.Look) return look;
    // Made anew for each picture with a look of its own, on the thread drawing it.
    std::unique_ptr<VgaFont>& font = ThreadBuffers().OwnFont;
    if (!font) font.reset(new VgaFont);
    PictureVgaFont(*picture.Look, vgaFont.CellWidth, *font);
    look.Font = font.get();
    PictureColours(*picture.Look, look.Colours);
    look.OwnColours = picture.Look->OwnPalette;
    return look;
}

// Rows rows of the picture from row first on (from 0), as a view.
static CanvasView ViewOf(const LoadedPicture& picture, const PictureLook& look, uint32_t first, uint32_t rows) {
    CanvasView view = {};
    view.Cells = picture.Cells;
    view.Colours = picture.Colours;
    view.Palette = look.OwnColours ? look.Colours : nullptr;
    view.RowCells = picture.Columns;
    view.RowWidth = picture.Columns;
    view.OffsetMask = picture.Vga ? 0xFFFF : 0xFFFFFFFF;
    view.HeldBytes = picture.HeldBytes;
    view.FirstRow = first;
    view.Rows = rows;
    view.Columns = picture.Columns;
    view.NonBlink = picture.NonBlink;
    view.BlinkVisible = true;
    return view;
}

bool WritePicturePng(const LoadedPicture& picture, const VgaFont& vgaFont, FILE* file, std::string& error) {
    PictureLook look = LookOf(picture, vgaFont);
    const VgaFont& font = *look.Font;
    uint32_t rows = PngRows(picture);
    CanvasView whole = ViewOf(picture, look, 0, rows);
    uint32_t width = ViewWidth(whole, font);
    PngShape shape = {width, ViewHeight(whole, font), {}};
    CanvasPalette palette;
    bool indexed = FindCanvasPalette(whole, font, palette);
    if (indexed) shape.Palette.assign(palette.Colours, palette.Colours + palette.Count);

    PngWriter png;
    if (!png.Open(file, shape, error)) return false;
    uint32_t bandRows = std::max<uint32_t>(1, BandPixels / (static_cast<size_t>(width) * font.Height));
    BandBuffers& buffers = ThreadBuffers();
    for (uint32_t first = 0; first < rows; first += bandRows) {
        CanvasView band = ViewOf(picture, look, first, std::min(bandRows, rows - first));
        uint32_t lines = ViewHeight(band, font);
        size_t count = static_cast<size_t>(width) * lines;
        bool added;
        if (indexed && (png.IndexBits() == 4 || png.IndexBits() == 8)) {
            // Drawn straight into the lines the PNG holds.
            long pitch;
            uint8_t* packed = png.PackedRoom(lines, pitch);
            if (png.IndexBits() == 4) {
                DrawCanvasNibbles(band, font, palette, packed, pitch);
            } else {
                DrawCanvasIndexed(band, font, palette, packed, pitch);
            }
            added = png.AddPackedLines(error);
        } else if (indexed) {
            uint8_t* indices = buffers.Indices.Take(count);
            DrawCanvasIndexed(band, font, palette, indices, width);
            added = png.AddIndexedLines(indices, width, lines, error);
        } else {
            uint32_t* pixels = buffers.Pixels.Take(count);
            DrawCanvas(band, font, pixels, width);
            added = png.AddRgbLines(pixels, width, lines, error);
        }
        if (!added) return false;
    }
    return png.Finish(error);
}

// A value of 0 or more to the nearest whole number, halves up: as lround, without
// the maths library, which drift-render needs for nothing else.
static long Rounded(double value) { return static_cast<long>(value + 0.5); }

// The thumbnail of a picture drawn as pixels (0xRRGGBB, width x height), scaled
// down by area so that neither side exceeds size pixels (never enlarged). Each
// pixel of the result is the mean of the pixels it covers, parts of pixels weighed
// by the part covered.
static std::vector<uint32_t> Thumbnail(const std::vector<uint32_t>& pixels, int width, int height, int size,
                                       int& thumbWidth, int& thumbHeight) {
    double scale = std::min({1.0, static_cast<double>(size) / width, static_cast<double>(size) / height});
    thumbWidth = std::clamp(static_cast<int>(Rounded(width * scale)), 1, size);
    thumbHeight = std::clamp(static_cast<int>(Rounded(height * scale)), 1, size);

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
        for (int c = 0; c < 3; c++) channels[c] = std::min(255L, Rounded(scaled[i * 3 + c]));
        thumbnail[i] = channels[0] << 16 | channels[1] << 8 | channels[2];
    }
    return thumbnail;
}

bool WritePictureThumbnail(const LoadedPicture& picture, const VgaFont& vgaFont, int size, FILE* file,
                           std::string& error) {
    PictureLook look = LookOf(picture, vgaFont);
    const VgaFont& font = *look.Font;
    CanvasView screen = ViewOf(picture, look, 0, std::min<uint32_t>(PngRows(picture), TextRows));
    int width = static_cast<int>(ViewWidth(screen, font)), height = static_cast<int>(ViewHeight(screen, font));
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    DrawCanvas(screen, font, pixels.data(), width);
    int thumbWidth, thumbHeight;
    std::vector<uint32_t> thumbnail = Thumbnail(pixels, width, height, size, thumbWidth, thumbHeight);
    return WritePng(file, thumbWidth, thumbHeight, thumbnail.data(), error);
}

bool WriteRequested(const LoadedPicture& picture, const RenderRequest& request, const VgaFont* font, FILE* file,
                    std::string& error) {
    if (request.Dump) return WritePictureDump(picture, file, error);

    if (request.ThumbnailSize > 0) return WritePictureThumbnail(picture, *font, request.ThumbnailSize, file, error);
    return WritePicturePng(picture, *font, file, error);
}

std::string PictureReport(const LoadedPicture& picture, bool dump) {
    std::string rows = "rows: " + std::to_string(picture.Rows) + "\n";
    if (!dump) return rows;
    std::string look = "format: " + picture.Format + "\nfont: " + picture.Font + "\n";
    return picture.Vga ? look + rows : look + "columns: " + std::to_string(picture.Columns) + "\n" + rows;
}
