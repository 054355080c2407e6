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

// Everything libpng touches before a longjmp lives outside this frame's locals.
static bool Encode(FILE* file, int width, int height, const std::vector<png_byte>& rgb, std::string& error) {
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
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++) png_write_row(png, &rgb[static_cast<size_t>(y) * width * 3]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string& error) {
    std::vector<png_byte> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; i++) {
        rgb[3 * i] = (pixels[i] >> 16) & 0xFF;
        rgb[3 * i + 1] = (pixels[i] >> 8) & 0xFF;
        rgb[3 * i + 2] = pixels[i] & 0xFF;
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        error = strerror(errno);
        return false;
    }
    bool written = Encode(file, width, height, rgb, error);
    if (fclose(file) != 0 && written) {
        error = strerror(errno);
        written = false;
    }
    if (!written) unlink(path.c_str());
    return written;
}
