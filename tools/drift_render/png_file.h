// Writing PNG files, fast: with a palette of 1, 2, 4 or 8 bits a pixel wherever the
// image has at most 256 colours (a text screen has a few), unfiltered, as palette
// images compress best; 8-bit RGB past 256 colours, each pixel given as its
// difference from the one to its left. The image is compressed whole with libdeflate at its fastest
// level while its filtered lines fit in PngWholeImageBytes; a larger one goes
// through zlib's fastest level a band of lines at a time, so that memory stays
// bounded whatever the image's size.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

// The largest image, in filtered bytes, that is compressed in one piece.
const size_t PngWholeImageBytes = 16UL << 20;

struct PngShape {
    uint32_t Width, Height;  // pixels, at least 1 each
    // The palette, 0xRRGGBB, when the lines are palette indices (at most 256
    // colours); empty when they are RGB pixels.
    std::vector<uint32_t> Palette;
};

// A PNG file being written, its lines given from top to bottom.
class PngWriter {
  public:
    PngWriter() = default;
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    // A file begun and not finished is removed.
    ~PngWriter();

    // Creates path for an image of that shape. On failure gives false and one line
    // saying why in error.
    bool Open(const std::string& path, const PngShape& shape, std::string& error,
              size_t wholeImageBytes = PngWholeImageBytes);
    // The next lines of an image with a palette: Width indices a line, one byte each,
    // pitch bytes from one line to the next.
    bool AddIndexedLines(const uint8_t* indices, long pitch, uint32_t lines, std::string& error);
    // The next lines of an RGB image: Width pixels 0xRRGGBB a line.
    bool AddRgbLines(const uint32_t* pixels, long pitch, uint32_t lines, std::string& error);
    // Writes the rest once every line is given; the file is complete when it gives true.
    bool Finish(std::string& error);

  private:
    uint8_t* FilteredRoom(size_t bytes);
    bool AddFiltered(std::string& error);
    bool WriteChunk(const char type[4], const uint8_t* data, size_t size, std::string& error);
    bool Compress(const uint8_t* bytes, size_t size, bool last, std::string& error);
    bool Fail(std::string& error, const std::string& why);

    FILE* File = nullptr;
    std::string Path;
    PngShape Shape;
    int BitDepth = 8;
    size_t LineBytes = 0;  // of one line, without its filter byte
    uint32_t LinesGiven = 0;
    bool Whole = false;  // compressed in one piece at the end
    // Filter byte and line, line after line: all of them, or the band given. The
    // buffers only grow, and go back to the thread's spares with the writer.
    std::vector<uint8_t> Filtered;
    size_t FilteredLength = 0;
    void* Stream = nullptr;  // zlib's, for an image compressed band by band
    std::vector<uint8_t> Compressed;
};

// Writes width x height pixels (0xRRGGBB, row after row) to path as a PNG. On
// failure gives false and one line saying why in error; a file begun is removed.
bool WritePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string& error);
