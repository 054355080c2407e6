#include "tools/drift_render/png_file.h"

#include <errno.h>
#include <string.h>
#include <zlib.h>

#include <new>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

const uint8_t PngColourPalette = 3;  // IHDR colour types
const uint8_t PngColourRgb = 2;
const size_t StreamBufferBytes = 64 << 10;  // compressed bytes gathered before an IDAT chunk is written

// The zlib stream's two bytes before the deflate data: a 32 KB window, the fastest
// level, and the check that makes them a multiple of 31.
const uint8_t ZlibHeader[2] = {0x78, 0x01};
const size_t AdlerBytes = 4;  // the stream's last bytes, the Adler-32 of what it holds

// The Adler-32 of the bytes, going on from adler. zlib's own goes a byte at a time,
// a seventh of a large picture's time; this one sixteen at a time where the
// processor has SSE2: a chunk's bytes summed for a, and weighted 16 down to 1 for
// what they add to b besides 16 times the a before them.
static uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t size) {
    const uint32_t Base = 65521;
    const size_t Block = 1 << 20;  // bytes between reductions: the sums stay within 64 bits
    uint64_t a = adler & 0xFFFF, b = adler >> 16;
    while (size > 0) {
        size_t block = size < Block ? size : Block;
        size -= block;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        const __m128i firstWeights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
        const __m128i lastWeights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
        // Each 32-bit lane stays within its bits: at most 1024 chunks between reductions.
        while (block >= 16) {
            size_t chunks = block / 16 < 1024 ? block / 16 : 1024;
            __m128i sums = zero, sumsBefore = zero, weighted = zero;
            for (size_t i = 0; i < chunks; i++) {
                __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
                sumsBefore = _mm_add_epi32(sumsBefore, sums);
                sums = _mm_add_epi32(sums, _mm_sad_epu8(chunk, zero));
                weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(chunk, zero), firstWeights));
                weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(chunk, zero), lastWeights));
            }
            uint32_t lanes[3][4];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes[0]), sums);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes[1]), sumsBefore);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes[2]), weighted);
            uint64_t total[3] = {0, 0, 0};
            for (int k = 0; k < 3; k++) {
                for (int lane = 0; lane < 4; lane++) total[k] += lanes[k][lane];
            }
            b += a * 16 * chunks + total[1] * 16 + total[2];
            a += total[0];
            bytes += 16 * chunks;
            block -= 16 * chunks;
        }
#endif
        for (; block > 0; block--) {
            a += *bytes++;
            b += a;
        }
        a %= Base;
        b %= Base;
    }
    return static_cast<uint32_t>(b << 16 | a);
}

// Line filters: a palette's lines go unfiltered; an RGB line is given as the
// difference of each pixel from the one to its left (Sub), which makes the runs of
// one colour along a glyph's line runs of zeros, and of the filters compresses
// pictures of text best for its cost.
enum PngFilter : uint8_t { FilterNone = 0, FilterSub = 1 };

static void PutBigEndian(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// The bits of a palette index: the fewest that hold every colour.
static int BitDepthFor(size_t colours) { return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8; }

// Indices of depth bits packed into bytes, the leftmost pixel in the highest bits.
template <int Depth>
static void PackLine(const uint8_t* indices, uint32_t width, uint8_t* out) {
    const uint32_t perByte = 8 / Depth;
    uint32_t whole = width / perByte;
    for (uint32_t i = 0; i < whole; i++) {
        const uint8_t* in = indices + i * perByte;
        uint8_t byte = 0;
        for (uint32_t k = 0; k < perByte; k++) byte = static_cast<uint8_t>(byte << Depth | in[k]);
        out[i] = byte;
    }
    if (whole * perByte < width) {
        uint8_t byte = 0;
        for (uint32_t x = whole * perByte, k = 0; k < perByte; k++, x++) {
            byte = static_cast<uint8_t>(byte << Depth | (x < width ? indices[x] : 0));
        }
        out[whole] = byte;
    }
}

// Four bits a pixel, eight pixels at a time: in each 16-bit lane of eight index
// bytes, the even pixel's index goes to the high nibble of the lane's low byte
// and the odd one's to its low nibble; the four low bytes are then the output.
template <>
void PackLine<4>(const uint8_t* indices, uint32_t width, uint8_t* out) {
    const uint64_t Low = 0x000F000F000F000FULL;
    uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64_t eight;
        memcpy(&eight, indices + x, 8);
        uint64_t lanes = (eight & Low) << 4 | (eight >> 8 & Low);
        uint32_t four = static_cast<uint32_t>((lanes & 0xFF) | (lanes >> 8 & 0xFF00) | (lanes >> 16 & 0xFF0000) |
                                              (lanes >> 24 & 0xFF000000));
        memcpy(out + x / 2, &four, 4);
    }
    for (; x < width; x += 2) {
        out[x / 2] = static_cast<uint8_t>(indices[x] << 4 | (x + 1 < width ? indices[x + 1] : 0));
    }
}

// The buffers and zlib's stream of the images a thread writes, kept from one image
// to the next: allocating them anew for every image costs page faults. Held
// through a plain pointer, made at the thread's first image and freed by
// ReleasePngScratch: a thread-local object with a destructor would have glibc
// allocate at the thread's first use, and end the process when it cannot.
struct PngScratch {
    UnzeroedRoom<uint8_t> Filtered, Compressed;
    z_stream* Stream = nullptr;
    ~PngScratch() {
        if (Stream) {
            deflateEnd(Stream);
            delete Stream;
        }
    }
};
static thread_local PngScratch* Scratch;

void ReleasePngScratch() {
    delete Scratch;
    Scratch = nullptr;
}

PngWriter::~PngWriter() {
    if (!Scratch) {
        if (Stream) {
            deflateEnd(static_cast<z_stream*>(Stream));
            delete static_cast<z_stream*>(Stream);
        }
        return;
    }
    if (Filtered.Size > Scratch->Filtered.Size) std::swap(Scratch->Filtered, Filtered);
    if (Compressed.Size > Scratch->Compressed.Size) std::swap(Scratch->Compressed, Compressed);
    if (Stream && !Scratch->Stream) {
        Scratch->Stream = static_cast<z_stream*>(Stream);
    } else if (Stream) {
        deflateEnd(static_cast<z_stream*>(Stream));
        delete static_cast<z_stream*>(Stream);
    }
}

bool PngWriter::Fail(std::string& error, const std::string& why) {
    error = why;
    File = nullptr;
    return false;
}

bool WritePngChunk(FILE* file, const char type[4], const uint8_t* data, size_t size, std::string& error) {
    uint8_t head[8];
    PutBigEndian(head, static_cast<uint32_t>(size));
    memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size) crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    PutBigEndian(tail, static_cast<uint32_t>(crc));
    bool written = fwrite(head, 1, 8, file) == 8 && (size == 0 || fwrite(data, 1, size, file) == size) &&
                   fwrite(tail, 1, 4, file) == 4;
    if (!written) error = strerror(errno);
    return written;
}

bool PngWriter::WriteChunk(const char type[4], const uint8_t* data, size_t size, std::string& error) {
    if (WritePngChunk(File, type, data, size, error)) return true;
    File = nullptr;
    return false;
}

static bool Indexed(const PngShape& shape) { return !shape.Palette.empty(); }

std::vector<uint8_t> PngHeaderData(const PngShape& shape) {
    std::vector<uint8_t> header(13);
    PutBigEndian(header.data(), shape.Width);
    PutBigEndian(header.data() + 4, shape.Height);
    header[8] = static_cast<uint8_t>(Indexed(shape) ? BitDepthFor(shape.Palette.size()) : 8);
    header[9] = Indexed(shape) ? PngColourPalette : PngColourRgb;
    header[10] = 0;  // deflate
    header[11] = 0;  // the five filters
    header[12] = 0;  // not interlaced
    return header;
}

std::vector<uint8_t> PngPaletteData(const PngShape& shape) {
    std::vector<uint8_t> palette;
    for (uint32_t colour : shape.Palette) {
        palette.push_back(static_cast<uint8_t>(colour >> 16));
        palette.push_back(static_cast<uint8_t>(colour >> 8));
        palette.push_back(static_cast<uint8_t>(colour));
    }
    return palette;
}

bool PngWriter::Begin(const PngShape& shape, std::string& error) {
    if (shape.Width == 0 || shape.Height == 0 || shape.Width > 0x7FFFFFFF || shape.Height > 0x7FFFFFFF)
        return Fail(error, "an image of " + std::to_string(shape.Width) + " x " + std::to_string(shape.Height) +
                               " pixels cannot be a PNG");
    if (shape.Palette.size() > 256) return Fail(error, "a palette holds at most 256 colours");
    Shape = shape;
    bool indexed = Indexed(shape);
    BitDepth = indexed ? BitDepthFor(shape.Palette.size()) : 8;
    LineBytes = indexed ? (static_cast<size_t>(shape.Width) * BitDepth + 7) / 8 : static_cast<size_t>(shape.Width) * 3;
    if (!Scratch) Scratch = new PngScratch();
    std::swap(Filtered, Scratch->Filtered);
    std::swap(Compressed, Scratch->Compressed);
    Compressed.Take(sizeof ZlibHeader + StreamBufferBytes + AdlerBytes);
    StreamStarted = false;
    Adler = 1;
    z_stream* stream = Scratch->Stream;
    Scratch->Stream = nullptr;
    if (stream) {
        deflateReset(stream);
    } else {
        stream = new z_stream();
        // Raw deflate: the zlib stream's header and Adler-32 are written here.
        int started = deflateInit2(stream, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        if (started != Z_OK) {
            delete stream;
            if (started == Z_MEM_ERROR) throw std::bad_alloc();
            return Fail(error, "zlib cannot start");
        }
    }
    Stream = stream;
    return true;
}

bool PngWriter::Open(FILE* file, const PngShape& shape, std::string& error) {
    if (!Begin(shape, error)) return false;
    File = file;
    if (fwrite(PngSignature, 1, sizeof PngSignature, File) != sizeof PngSignature) return Fail(error, strerror(errno));
    std::vector<uint8_t> header = PngHeaderData(shape);
    if (!WriteChunk("IHDR", header.data(), header.size(), error)) return false;
    if (Indexed(shape)) {
        std::vector<uint8_t> palette = PngPaletteData(shape);
        if (!WriteChunk("PLTE", palette.data(), palette.size(), error)) return false;
    }
    return true;
}

bool PngWriter::OpenFrame(const PngShape& shape, std::string& error) {
    if (!Begin(shape, error)) return false;
    FrameOnly = true;
    FrameBytes.clear();
    return true;
}

bool PngWriter::AddIndexedLines(const uint8_t* indices, long pitch, uint32_t lines, std::string& error) {
    if ((!File && !FrameOnly) || Shape.Palette.empty() || lines > Shape.Height - LinesGiven)
        return Fail(error, "lines out of place");
    uint8_t* room = FilteredRoom((LineBytes + 1) * lines);
    for (uint32_t y = 0; y < lines; y++) {
        uint8_t* out = room + y * (LineBytes + 1);
        const uint8_t* in = indices + y * pitch;
        out[0] = FilterNone;
        switch (BitDepth) {
            case 1:
                PackLine<1>(in, Shape.Width, out + 1);
                break;
            case 2:
                PackLine<2>(in, Shape.Width, out + 1);
                break;
            case 4:
                PackLine<4>(in, Shape.Width, out + 1);
                break;
            default:
                memcpy(out + 1, in, Shape.Width);
        }
    }
    LinesGiven += lines;
    return AddFiltered(error);
}

bool PngWriter::AddRgbLines(const uint32_t* pixels, long pitch, uint32_t lines, std::string& error) {
    if ((!File && !FrameOnly) || !Shape.Palette.empty() || lines > Shape.Height - LinesGiven)
        return Fail(error, "lines out of place");
    uint8_t* room = FilteredRoom((LineBytes + 1) * lines);
    for (uint32_t y = 0; y < lines; y++) {
        const uint32_t* in = pixels + y * pitch;
        uint8_t* out = room + y * (LineBytes + 1);
        out[0] = FilterSub;
        uint32_t left = 0;
        for (uint32_t x = 0; x < Shape.Width; x++) {
            uint32_t pixel = in[x];
            out[1 + 3 * x] = static_cast<uint8_t>((pixel >> 16) - (left >> 16));
            out[2 + 3 * x] = static_cast<uint8_t>((pixel >> 8) - (left >> 8));
            out[3 + 3 * x] = static_cast<uint8_t>(pixel - left);
            left = pixel;
        }
    }
    LinesGiven += lines;
    return AddFiltered(error);
}

uint8_t* PngWriter::PackedRoom(uint32_t lines, long& pitch) {
    LinesInRoom = lines;
    uint8_t* room = FilteredRoom((LineBytes + 1) * lines);
    for (uint32_t y = 0; y < lines; y++) room[y * (LineBytes + 1)] = FilterNone;
    pitch = static_cast<long>(LineBytes + 1);
    return room + 1;
}

bool PngWriter::AddPackedLines(std::string& error) {
    if ((!File && !FrameOnly) || Shape.Palette.empty() || LinesInRoom > Shape.Height - LinesGiven)
        return Fail(error, "lines out of place");
    LinesGiven += LinesInRoom;
    LinesInRoom = 0;
    return AddFiltered(error);
}

uint8_t* PngWriter::FilteredRoom(size_t bytes) {
    FilteredLength = bytes;
    return Filtered.Take(bytes);
}

// The band just filtered goes through zlib at once.
bool PngWriter::AddFiltered(std::string& error) { return Compress(Filtered.Items.get(), FilteredLength, false, error); }

// The image data is one zlib stream: its header before the first deflate bytes, the
// Adler-32 of every filtered byte after the last.
bool PngWriter::Compress(const uint8_t* bytes, size_t size, bool last, std::string& error) {
    z_stream* stream = static_cast<z_stream*>(Stream);
    if (size) Adler = Adler32(Adler, bytes, size);
    stream->next_in = const_cast<uint8_t*>(bytes);
    stream->avail_in = static_cast<uInt>(size);
    for (;;) {
        size_t lead = 0;
        if (!StreamStarted) {
            memcpy(Compressed.Items.get(), ZlibHeader, sizeof ZlibHeader);
            lead = sizeof ZlibHeader;
            StreamStarted = true;
        }
        stream->next_out = Compressed.Items.get() + lead;
        stream->avail_out = static_cast<uInt>(StreamBufferBytes);
        int result = deflate(stream, last ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_ERROR) return Fail(error, "zlib failed");
        size_t produced = lead + StreamBufferBytes - stream->avail_out;
        if (last && result == Z_STREAM_END) {
            PutBigEndian(Compressed.Items.get() + produced, Adler);
            produced += AdlerBytes;
        }
        if (produced && FrameOnly) {
            FrameBytes.insert(FrameBytes.end(), Compressed.Items.get(), Compressed.Items.get() + produced);
        } else if (produced && !WriteChunk("IDAT", Compressed.Items.get(), produced, error)) {
            return false;
        }
        if (last ? result == Z_STREAM_END : stream->avail_in == 0 && stream->avail_out != 0) return true;
    }
}

bool PngWriter::Finish(std::string& error) {
    if ((!File && !FrameOnly) || LinesGiven != Shape.Height) return Fail(error, "the image is not complete");
    if (!Compress(nullptr, 0, true, error)) return false;
    if (FrameOnly) {
        FrameOnly = false;
        return true;
    }
    if (!WriteChunk("IEND", nullptr, 0, error)) return false;
    File = nullptr;
    return true;
}

// ---- an image of RGB pixels ----

// The palette index of each pixel, found once per change of colour: a glyph's
// lines alternate between two colours, so the last two are kept at hand. False
// when the image has more than 256 colours.
static bool IndexPixels(const uint32_t* pixels, size_t count, std::vector<uint32_t>& colours,
                        std::vector<uint8_t>& indices) {
    // Pixels are 0xRRGGBB, so no pixel is NoColour.
    const uint32_t NoColour = 0xFFFFFFFF;
    uint32_t recent[2] = {NoColour, NoColour};
    uint8_t recentIndex[2] = {0, 0};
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
            recentIndex[0] = static_cast<uint8_t>(c);
        }
        indices[i] = recentIndex[0];
    }
    return true;
}

bool WritePng(FILE* file, int width, int height, const uint32_t* pixels, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "an image has at least one pixel";
        return false;
    }
    PngShape shape = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), {}};
    std::vector<uint8_t> indices;
    bool indexed = IndexPixels(pixels, static_cast<size_t>(width) * height, shape.Palette, indices);
    if (!indexed) shape.Palette.clear();
    PngWriter png;
    if (!png.Open(file, shape, error)) return false;
    bool added = indexed ? png.AddIndexedLines(indices.data(), width, height, error)
                         : png.AddRgbLines(pixels, width, height, error);
    return added && png.Finish(error);
}
