#include "png_file.h"

#include <png.h>
#include <setjmp.h>
#include <stdio.h>
#include <string.h>
#include <errno.h>
#include <unistd.h>

#include <vector>

static void ReportPngError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

static void IgnorePngWarning(png_structp, png_const_charp) {}

// The image as libpng takes it: rows of packed palette indices or of RGB bytes.
struct PngRows {
    int BitDepth;
    int ColourType;
    std::vector<png_color> Palette;
    size_t RowBytes;
    std::vector<png_byte> Bytes;
};

// The palette index of each pixel, found once per change of colour: a glyph's
// rows alternate between two colours, so the last two are kept at hand. False
// when the image has more than 256 colours.
static bool IndexPixels(const uint32_t* pixels, size_t count, std::vector<uint32_t>& colours,
                        std::vector<png_byte>& indices) {
    // Pixels are 0xRRGGBB, so no pixel is NoColour.
    const uint32_t NoColour = 0xFFFFFFFF;
    uint32_t recent[2] = {NoColour, NoColour};
    png_byte recentIndex[2] = {0, 0};
    indices.resize(count);
    for (size_t i = 0; i < count; i++) {
        uint32_t pixel = pixels[i];
        if (pixel != recent[0]) {
            size_t c = 0;
            if (pixel == recent[1]) {
                c = recentIndex[1];
            } else {
                while (c < colours.size() && colours[c] != pixel) c++;
                if (c == colours.size()) {
                    if (colours.size() == 256) return false;
                    colours.push_back(pixel);
                }
            }
            recent[1] = recent[0];
            recentIndex[1] = recentIndex[0];
            recent[0] = pixel;
            recentIndex[0] = static_cast<png_byte>(c);
        }
        indices[i] = recentIndex[0];
    }
    return true;
}

// A palette when the image has at most 256 colours; 16 or fewer pack two pixels
// to a byte, which leaves libpng and zlib an eighth of the RGB bytes to encode.
static void Arrange(int width, int height, const uint32_t* pixels, PngRows& rows) {
    size_t count = static_cast<size_t>(width) * height;
    std::vector<uint32_t> colours;
    if (!IndexPixels(pixels, count, colours, rows.Bytes)) {
        rows.BitDepth = 8;
        rows.ColourType = PNG_COLOR_TYPE_RGB;
        rows.RowBytes = static_cast<size_t>(width) * 3;
        rows.Bytes.resize(count * 3);
        for (size_t i = 0; i < count; i++) {
            rows.Bytes[3 * i] = (pixels[i] >> 16) & 0xFF;
            rows.Bytes[3 * i + 1] = (pixels[i] >> 8) & 0xFF;
            rows.Bytes[3 * i + 2] = pixels[i] & 0xFF;
        }
        return;
    }
    rows.ColourType = PNG_COLOR_TYPE_PALETTE;
    for (uint32_t colour : colours) {
        rows.Palette.push_back(png_color{static_cast<png_byte>(colour >> 16), static_cast<png_byte>(colour >> 8),
                                         static_cast<png_byte>(colour)});
    }
    rows.BitDepth = colours.size() <= 16 ? 4 : 8;
    rows.RowBytes = static_cast<size_t>(width);
    if (rows.BitDepth == 8) return;
    // Two indices to a byte, in place: each packed row ends before its indices do.
    rows.RowBytes = (static_cast<size_t>(width) + 1) / 2;
    std::vector<png_byte>& bytes = rows.Bytes;
    for (int y = 0; y < height; y++) {
        size_t from = static_cast<size_t>(y) * width, to = y * rows.RowBytes;
        int x = 0;
        for (; x + 1 < width; x += 2)
            bytes[to + x / 2] = static_cast<png_byte>(bytes[from + x] << 4 | bytes[from + x + 1]);
        if (x < width) bytes[to + x / 2] = static_cast<png_byte>(bytes[from + x] << 4);
    }
    bytes.resize(rows.RowBytes * height);
}

// Everything libpng touches before a longjmp lives outside this frame's locals.
static bool Encode(FILE* file, int width, int height, const PngRows& rows, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, ReportPngError, IgnorePngWarning);
    if (!png) {
        error = "libpng cannot start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, rows.BitDepth, rows.ColourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (rows.ColourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, rows.Palette.data(), static_cast<int>(rows.Palette.size()));
    }
    png_write_info(png, info);
    for (int y = 0; y < height; y++) png_write_row(png, &rows.Bytes[y * rows.RowBytes]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string& error) {
    PngRows rows;
    Arrange(width, height, pixels, rows);
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        error = strerror(errno);
        return false;
    }
    bool written = Encode(file, width, height, rows, error);
    if (fclose(file) != 0 && written) {
        error = strerror(errno);
        written = false;
    }
    if (!written) unlink(path.c_str());
    return written;
}
