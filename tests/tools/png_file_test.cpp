// The PNG writer of drift-render and drift-screenshot: whatever palette it picks
// (4 or 8 bits, or RGB past 256 colours), the image read back is the image written.

#include <gtest/gtest.h>
#include <png.h>
#include <stdio.h>
#include <unistd.h>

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

TEST(PngFile, ReadsBackAsWrittenWithAnyNumberOfColours) {
    struct Case {
        int Colours, Width, Height;
    } cases[] = {{1, 3, 2}, {2, 7, 5}, {16, 33, 9}, {17, 16, 16}, {256, 64, 8}, {257, 65, 9}, {5000, 101, 61}};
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
        ASSERT_TRUE(WritePng(path, c.Width, c.Height, pixels.data(), error)) << error;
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

}  // namespace
