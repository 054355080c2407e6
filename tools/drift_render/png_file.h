// Writing an RGB image as a PNG file through libpng.
#pragma once

#include <stdint.h>

#include <string>

// Writes width x height pixels (0xRRGGBB, row after row) to path as an 8-bit RGB
// PNG. On failure gives false and one line saying why in error; a file begun is
// removed.
bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string& error);
