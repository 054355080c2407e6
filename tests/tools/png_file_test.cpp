// The PNG writer of drift-render and drift-screenshot: whatever palette it picks
// (4 or 8 bits, or RGB past 256 colours), the image read back is the image written.

#include <gtest/gtest.h>
#include <png.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tools/drift_render/png_file.h"

namespace {

std::vector<uint32_t> ReadBack(const std::string& path, png_uint_32& width, png_uint_32& height) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint32_t> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return pixels;
    width = image.width;
    height = image.height;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        pixels.push_back(uint32_t(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return pixels;
}

// Writes the pixels to path as a PNG, the file opened and closed here.
bool WritePngFile(const std::string& path, int width, int height, const uint32_t* pixels, std::string& error) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = WritePng(file, width, height, pixels, error);
    return fclose(file) == 0 && written;
}

TEST(PngFile, ReadsBackAsWrittenWithAnyNumberOfColours) {
    struct Case {
        int Colours, Width, Height;
    } cases[] = {{1, 3, 2},
                 {2, 7, 5},
                 {3, 9, 3},
                 {4, 13, 4},
                 {5, 5, 5},
                 {16, 33, 9},
                 {17, 16, 16},
                 {256, 64, 8},
                 {257, 65, 9},
                 {5000, 101, 61},
                 // Megabytes of lines: the stream's checksum is summed in blocks.
                 {5000, 1201, 1001}};
    std::string path = testing::TempDir() + "drift-png-file-test.png";
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels(static_cast<size_t>(c.Width) * c.Height);
        // Runs of three pixels, as glyphs have them, in colours that begin with
        // red and black, whose value is 0.
        for (size_t i = 0; i < pixels.size(); i++) {
            uint32_t k = static_cast<uint32_t>((i / 3 * 7919) % c.Colours);
            pixels[i] = k == 0 ? 0xAA0000 : k == 1 ? 0 : (k & 0xFF) << 16 | (k >> 8) << 8 | ((k * 37) & 0xFF);
        }
        std::string error;
        ASSERT_TRUE(WritePngFile(path, c.Width, c.Height, pixels.data(), error)) << error;
        png_uint_32 width = 0, height = 0;
        std::vector<uint32_t> read = ReadBack(path, width, height);
        ASSERT_EQ(read.size(), pixels.size()) << c.Colours << " colours";
        size_t first = 0;
        while (first < read.size() && read[first] == pixels[first]) first++;
        EXPECT_EQ(first, pixels.size()) << c.Colours << " colours, " << c.Width << " wide: pixel " << first
                                        << " differs";
        EXPECT_EQ(width, static_cast<png_uint_32>(c.Width));
        EXPECT_EQ(height, static_cast<png_uint_32>(c.Height));
    }
    unlink(path.c_str());
}

// An image given in bands of any size reads back as the same pixels, with a
// palette (indices a byte a pixel, or drawn into the writer's room as the PNG
// packs them) and in RGB: zlib's stream goes on from one band to the next.
TEST(PngFile, AnyBandsGiveTheSameImage) {
    const uint32_t Width = 37, Height = 50;
    std::vector<uint32_t> rgb(Width * Height);
    std::vector<uint8_t> indices(Width * Height);
    std::vector<uint32_t> palette = {0x000000, 0xAA0000, 0x00AA00, 0xFFFF55, 0x5555FF};
    for (size_t i = 0; i < rgb.size(); i++) {
        indices[i] = static_cast<uint8_t>((i * i / 7) % palette.size());
        rgb[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    }
    std::string path = testing::TempDir() + "drift-png-bands-test.png";
    enum Given { Indices, Packed, Rgb };
    for (Given given : {Indices, Packed, Rgb}) {
        bool indexed = given != Rgb;
        for (uint32_t band : {1u, 16u, Height}) {
            SCOPED_TRACE(std::to_string(given) + ", bands of " + std::to_string(band));
            PngShape shape = {Width, Height, indexed ? palette : std::vector<uint32_t>()};
            std::string error;
            FILE* file = fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            {
                PngWriter png;
                ASSERT_TRUE(png.Open(file, shape, error)) << error;
                for (uint32_t y = 0; y < Height; y += band) {
                    uint32_t lines = std::min<uint32_t>(band, Height - y);
                    bool added;
                    if (given == Packed) {
                        ASSERT_EQ(png.IndexBits(), 4);  // five colours
                        long pitch;
                        uint8_t* room = png.PackedRoom(lines, pitch);
                        for (uint32_t line = 0; line < lines; line++) {
                            const uint8_t* in = &indices[(y + line) * Width];
                            for (uint32_t x = 0; x < Width; x += 2) {
                                room[line * pitch + x / 2] =
                                    static_cast<uint8_t>(in[x] << 4 | (x + 1 < Width ? in[x + 1] : 0));
                            }
                        }
                        added = png.AddPackedLines(error);
                    } else {
                        added = indexed ? png.AddIndexedLines(&indices[y * Width], Width, lines, error)
                                        : png.AddRgbLines(&rgb[y * Width], Width, lines, error);
                    }
                    ASSERT_TRUE(added) << error;
                }
                ASSERT_TRUE(png.Finish(error)) << error;
            }
            ASSERT_EQ(fclose(file), 0);
            png_uint_32 width = 0, height = 0;
            std::vector<uint32_t> read = ReadBack(path, width, height);
            ASSERT_EQ(read.size(), rgb.size());
            for (size_t i = 0; i < read.size(); i++) {
                ASSERT_EQ(read[i], indexed ? palette[indices[i]] : rgb[i]) << "pixel " << i;
            }
        }
    }
    // Too few lines never make an image, nor do lines past the last.
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    {
        PngWriter png;
        std::string error;
        ASSERT_TRUE(png.Open(file, PngShape{Width, Height, palette}, error));
        ASSERT_TRUE(png.AddIndexedLines(indices.data(), Width, 1, error));
        EXPECT_FALSE(png.AddIndexedLines(indices.data(), Width, Height, error));
        EXPECT_FALSE(png.Finish(error));
    }
    rewind(file);
    {
        PngWriter png;
        std::string error;
        ASSERT_TRUE(png.Open(file, PngShape{Width, Height, palette}, error));
        long pitch;
        png.PackedRoom(Height + 1, pitch);
        EXPECT_FALSE(png.AddPackedLines(error));
    }
    fclose(file);
    unlink(path.c_str());
}

}  // namespace
