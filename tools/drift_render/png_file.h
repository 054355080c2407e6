// Writing an RGB image as a PNG file through libpng.
#pragma once

#include <stdint.h>

#include <string>

// Writes width x height pixels (0xRRGGBB, row after row) to path as a PNG: with a
// palette of 4 bits a pixel when the image holds at most 16 colours (a text screen
// holds the VGA's 16 at most), of 8 bits when at most 256, else as 8-bit RGB. On
// failure gives false and one line saying why in error; a file begun is removed.
bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string& error);
