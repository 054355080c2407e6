// Writing PNG files, fast: with a palette of 1, 2, 4 or 8 bits a pixel wherever the
// image has at most 256 colours (a text screen has a few), unfiltered, as palette
// images compress best; 8-bit RGB past 256 colours, each pixel given as its
// difference from the one to its left. Every image goes through zlib's fastest
// level a band of lines at a time, as the lines are given: memory and the cost of
// a line stay the same whatever the image's size.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

// Bytes that are written before they are read: grown on demand, never zeroed,
// so that a page of them is touched (and faulted in) only where it is written.
template <typename T>
struct UnzeroedRoom {
    std::unique_ptr<T[]> Items;
    size_t Size = 0;
    // Room for count items; what it held before is lost when it grows.
    T* Take(size_t count) {
        if (count > Size) {
            Items.reset(new T[count]);
            Size = count;
        }
        return Items.get();
    }
};

// The eight bytes every PNG file begins with.
const uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct PngShape {
    uint32_t Width, Height;  // pixels, at least 1 each
    // The palette, 0xRRGGBB, when the lines are palette indices (at most 256
    // colours); empty when they are RGB pixels.
    std::vector<uint32_t> Palette;
};

// A PNG image being written to an open file, its lines given from top to bottom.
// The file is the caller's, to close and to put in place or abandon.
class PngWriter {
  public:
    PngWriter() = default;
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    ~PngWriter();

    // Begins an image of that shape in file. On failure gives false and one line
    // saying why in error; throws std::bad_alloc when zlib has not the memory.
    bool Open(FILE* file, const PngShape& shape, std::string& error);
    // Begins a frame of an animated PNG of that shape (the animation's palette):
    // its compressed lines are kept in FrameData, no chunk written.
    bool OpenFrame(const PngShape& shape, std::string& error);
    const std::vector<uint8_t>& FrameData() const { return FrameBytes; }
    // The next lines of an image with a palette: Width indices a line, one byte each,
    // pitch bytes from one line to the next.
    bool AddIndexedLines(const uint8_t* indices, long pitch, uint32_t lines, std::string& error);
    // The next lines of an RGB image: Width pixels 0xRRGGBB a line.
    bool AddRgbLines(const uint32_t* pixels, long pitch, uint32_t lines, std::string& error);
    // The bits of a pixel of an image with a palette: 1, 2, 4 or 8.
    int IndexBits() const { return BitDepth; }
    // Room for the next lines of an image with a palette, drawn there as the PNG
    // holds them (IndexBits a pixel, the leftmost in a byte's highest bits), pitch
    // bytes from one line to the next; AddPackedLines then takes them.
    uint8_t* PackedRoom(uint32_t lines, long& pitch);
    bool AddPackedLines(std::string& error);
    // Writes the rest once every line is given; the image is complete in the file's
    // buffer when it gives true.
    bool Finish(std::string& error);

  private:
    uint8_t* FilteredRoom(size_t bytes);
    bool AddFiltered(std::string& error);
    bool WriteChunk(const char type[4], const uint8_t* data, size_t size, std::string& error);
    bool Compress(const uint8_t* bytes, size_t size, bool last, std::string& error);
    bool Fail(std::string& error, const std::string& why);
    bool Begin(const PngShape& shape, std::string& error);

    FILE* File = nullptr;
    bool FrameOnly = false;
    std::vector<uint8_t> FrameBytes;
    PngShape Shape;
    int BitDepth = 8;
    size_t LineBytes = 0;  // of one line, without its filter byte
    uint32_t LinesGiven = 0;
    uint32_t LinesInRoom = 0;  // the lines PackedRoom gave room for
    // Filter byte and line, line after line, of the band given. The buffers only
    // grow, and go back to the thread's spares with the writer, as does zlib's
    // stream.
    UnzeroedRoom<uint8_t> Filtered;
    size_t FilteredLength = 0;
    void* Stream = nullptr;
    bool StreamStarted = false;  // its header written
    uint32_t Adler = 1;          // of the filtered bytes given so far
    UnzeroedRoom<uint8_t> Compressed;
};

// One chunk of a PNG file: its length, type, data and CRC. False and why in error
// when the file takes it not.
bool WritePngChunk(FILE* file, const char type[4], const uint8_t* data, size_t size, std::string& error);
// The IHDR chunk's data of an image of that shape, and the PLTE chunk's (none
// without a palette).
std::vector<uint8_t> PngHeaderData(const PngShape& shape);
std::vector<uint8_t> PngPaletteData(const PngShape& shape);

// Frees the buffers the calling thread keeps for its next image; a thread that
// wrote images calls it before it ends.
void ReleasePngScratch();

// Writes width x height pixels (0xRRGGBB, row after row) to file as a PNG. On
// failure gives false and one line saying why in error.
bool WritePng(FILE* file, int width, int height, const uint32_t* pixels, std::string& error);
