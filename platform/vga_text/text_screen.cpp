#include "platform/vga_text/text_screen.h"

#include <string.h>

#include <vector>

#include "platform/canvas.h"

// A cell's colour as the drawing finds it: a VGA colour number (0-15), or a 24-bit
// colour marked with CanvasColourSet.
typedef uint32_t ColourKey;

static const uint32_t* PaletteOf(const CanvasView& view) { return view.Palette ? view.Palette : VgaPalette; }

// One cell of a row as it is drawn: its glyph, and its ink and paper.
struct CellLook {
    uint16_t Glyph;
    ColourKey Ink, Paper;
    bool Hidden;  // only the paper is drawn: a blinking cell in its hidden phase, a cell not held
};

// With 512 glyphs, attribute bit 3 chooses the second 256 instead of brightening.
static CellLook LookOf(const CanvasView& view, bool glyphSelect, uint64_t row, uint64_t column) {
    CellLook look = {0, 0, 0, true};
    if (column >= view.RowWidth) return look;
    uint32_t offset = static_cast<uint32_t>((row * view.RowCells + column) * 2 & view.OffsetMask);
    if (offset >= view.HeldBytes) return look;
    uint8_t attribute = view.Cells[offset + 1];
    look.Glyph = static_cast<uint16_t>(view.Cells[offset] | (glyphSelect && (attribute & 0x08) ? 0x100 : 0));
    look.Ink = attribute & (glyphSelect ? 0x07 : 0x0F);
    look.Paper = view.NonBlink ? attribute >> 4 : (attribute >> 4) & 0x07;
    look.Hidden = !view.NonBlink && (attribute & 0x80) && !view.BlinkVisible;
    if (view.Colours) {
        uint32_t foreground = view.Colours[offset], background = view.Colours[offset + 1];
        if (foreground & CanvasColourSet) look.Ink = foreground;
        if (background & CanvasColourSet) look.Paper = background;
    }
    return look;
}

// The byte masks of 8 pixels, one byte a pixel in memory order: byte x is FFh where
// bit 7 - x of the glyph's line is set.
// Made at compile time, for the little-endian processors drift runs on (x86,
// WebAssembly): a table in the program's read-only data, not one each start writes.
struct DotMasks {
    uint64_t Of[256] = {};
    constexpr DotMasks() {
        for (int dots = 0; dots < 256; dots++) {
            for (int x = 0; x < 8; x++) {
                if ((dots >> (7 - x)) & 1) Of[dots] |= 0xFFULL << (8 * x);
            }
        }
    }
};
static constexpr DotMasks Masks;

static void PutCellLine(uint32_t* out, uint16_t dots, uint32_t ink, uint32_t paper, int width) {
    for (int x = 0; x < width; x++) out[x] = (dots >> (width - 1 - x)) & 1 ? ink : paper;
}

// Eight pixels at a time; a ninth column is the line's lowest bit.
static void PutCellLine(uint8_t* out, uint16_t dots, uint8_t ink, uint8_t paper, int width) {
    const uint64_t Repeat = 0x0101010101010101ULL;
    uint64_t mask = Masks.Of[(dots >> (width - 8)) & 0xFF];
    uint64_t eight = (mask & (ink * Repeat)) | (~mask & (paper * Repeat));
    memcpy(out, &eight, 8);
    if (width == 9) out[8] = dots & 1 ? ink : paper;
}

// One cell of a row as it is drawn: its glyph's lines, and its ink and paper as
// pixel values.
template <typename Pixel>
struct ShadedCell {
    const uint16_t* Glyph;
    Pixel Ink, Paper;
    bool Hidden;
};

// The cells of the view's canvas row from firstColumn on, as many as row holds,
// their colours made into pixel values by shade.
template <typename Pixel, typename Shade>
static void ShadeRow(const CanvasView& view, const VgaFont& font, const Shade& shade, uint64_t canvasRow,
                     uint64_t firstColumn, std::vector<ShadedCell<Pixel>>& row) {
    for (size_t i = 0; i < row.size(); i++) {
        CellLook look = LookOf(view, font.Glyphs > 256, canvasRow, firstColumn + i);
        row[i] = ShadedCell<Pixel>{font.Lines[look.Glyph], shade(look.Ink), shade(look.Paper), look.Hidden};
    }
}

// Draws lines scan lines of the view into pixels, each cell's colours made into
// pixel values by shade once a row.
template <typename Pixel, typename Shade>
static void Draw(const CanvasView& view, const VgaFont& font, const Shade& shade, Pixel* pixels, long pitch,
                 uint32_t lines) {
    const int cellWidth = font.CellWidth;
    const uint32_t width = view.Columns * cellWidth;
    const uint32_t skip = view.DotColumn % cellWidth;  // pixel columns of the left cell not shown
    const uint64_t firstColumn = static_cast<uint64_t>(view.FirstColumn) + view.DotColumn / cellWidth;
    const uint32_t across = (skip + width + cellWidth - 1) / cellWidth;
    const int height = font.Height;
    std::vector<ShadedCell<Pixel>> row(across);
    // With a cell cut at the left edge the line is drawn whole cells first, then copied.
    std::vector<Pixel> line(skip ? static_cast<size_t>(across) * cellWidth : 0);
    uint64_t shownRow = ~0ULL;
    for (uint32_t y = 0; y < lines; y++) {
        uint32_t scan = y + view.RowScan;
        uint64_t canvasRow = static_cast<uint64_t>(view.FirstRow) + scan / height;
        int glyphLine = scan % height;
        if (canvasRow != shownRow) ShadeRow(view, font, shade, canvasRow, firstColumn, row);
        shownRow = canvasRow;
        Pixel* out = skip ? line.data() : pixels + y * pitch;
        for (uint32_t i = 0; i < across; i++) {
            const ShadedCell<Pixel>& cell = row[i];
            PutCellLine(out + i * cellWidth, cell.Hidden ? 0 : cell.Glyph[glyphLine], cell.Ink, cell.Paper, cellWidth);
        }
        if (skip) memcpy(pixels + y * pitch, line.data() + skip, width * sizeof(Pixel));
    }
}

void DrawCanvas(const CanvasView& view, const VgaFont& font, uint32_t* pixels, long pitch) {
    const uint32_t* colours = PaletteOf(view);
    auto rgbOf = [colours](ColourKey key) { return key & CanvasColourSet ? key & 0xFFFFFF : colours[key]; };
    Draw(view, font, rgbOf, pixels, pitch, ViewHeight(view, font));
}

// ---- palettes ----

static unsigned SlotOf(uint32_t colour) { return (colour * 2654435761u) >> 23; }  // 9 bits: 512 slots

int CanvasPalette::IndexOf(uint32_t colour) const {
    for (unsigned slot = SlotOf(colour);; slot = (slot + 1) % (2 * Most)) {
        if (Slots[slot] == 0) return 0;
        if (Colours[Slots[slot] - 1] == colour) return Slots[slot] - 1;
    }
}

// The colour's index, added when it is new; -1 when the palette is full.
static int AddColour(CanvasPalette& palette, uint32_t colour) {
    unsigned slot = SlotOf(colour);
    for (; palette.Slots[slot] != 0; slot = (slot + 1) % (2 * CanvasPalette::Most)) {
        if (palette.Colours[palette.Slots[slot] - 1] == colour) return palette.Slots[slot] - 1;
    }
    if (palette.Count == CanvasPalette::Most) return -1;
    palette.Colours[palette.Count++] = colour;
    palette.Slots[slot] = static_cast<uint16_t>(palette.Count);
    return palette.Count - 1;
}

static bool AddKey(CanvasPalette& palette, const uint32_t* colours, ColourKey key) {
    if (key & CanvasColourSet) return AddColour(palette, key & 0xFFFFFF) >= 0;
    if (palette.VgaIndex[key] < 0) palette.VgaIndex[key] = static_cast<int16_t>(AddColour(palette, colours[key]));
    return palette.VgaIndex[key] >= 0;
}

bool FindCanvasPalette(const CanvasView& view, const VgaFont& font, CanvasPalette& palette) {
    palette.Count = 0;
    for (int16_t& index : palette.VgaIndex) index = -1;
    memset(palette.Slots, 0, sizeof palette.Slots);
    const uint32_t* colours = PaletteOf(view);
    // Every cell the drawing reaches, were its cells of the narrowest kind.
    uint32_t rows = (view.RowScan + ViewHeight(view, font) + font.Height - 1) / font.Height;
    uint32_t columns = (view.DotColumn % 8 + view.Columns * 8 + 7) / 8;
    uint64_t firstColumn = static_cast<uint64_t>(view.FirstColumn) + view.DotColumn / 8;
    for (uint32_t r = 0; r < rows; r++) {
        for (uint32_t c = 0; c < columns; c++) {
            CellLook look = LookOf(view, font.Glyphs > 256, static_cast<uint64_t>(view.FirstRow) + r, firstColumn + c);
            if (!AddKey(palette, colours, look.Ink) || !AddKey(palette, colours, look.Paper)) return false;
        }
    }
    return true;
}

void DrawCanvasIndexed(const CanvasView& view, const VgaFont& font, const CanvasPalette& palette, uint8_t* pixels,
                       long pitch) {
    auto shade = [&palette](ColourKey key) {
        return static_cast<uint8_t>(key & CanvasColourSet ? palette.IndexOf(key & 0xFFFFFF) : palette.VgaIndex[key]);
    };
    Draw(view, font, shade, pixels, pitch, ViewHeight(view, font));
}

// The nibble masks of 8 pixels, four bits a pixel in memory order (of a
// little-endian processor, as the byte masks above): byte x / 2
// holds pixels x and x + 1, the left one in its high bits; a pixel's nibble is Fh
// where bit 7 - x of the glyph's line is set.
struct NibbleMasks {
    uint32_t Of[256] = {};
    constexpr NibbleMasks() {
        for (int dots = 0; dots < 256; dots++) {
            for (int x = 0; x < 8; x++) {
                if ((dots >> (7 - x)) & 1) Of[dots] |= 0xFu << (8 * (x / 2) + (x % 2 ? 0 : 4));
            }
        }
    }
};
static constexpr NibbleMasks Nibbles;

void DrawCanvasNibbles(const CanvasView& view, const VgaFont& font, const CanvasPalette& palette, uint8_t* lines,
                       long pitch) {
    const int cellWidth = font.CellWidth;
    const uint32_t lineCount = ViewHeight(view, font);
    if (view.DotColumn % cellWidth != 0) {
        // A cell cut at the left edge: drawn a byte a pixel, then packed.
        uint32_t width = ViewWidth(view, font);
        std::vector<uint8_t> indices(static_cast<size_t>(width) * lineCount);
        DrawCanvasIndexed(view, font, palette, indices.data(), width);
        for (uint32_t y = 0; y < lineCount; y++) {
            const uint8_t* in = &indices[static_cast<size_t>(y) * width];
            for (uint32_t x = 0; x < width; x += 2) {
                lines[y * pitch + x / 2] = static_cast<uint8_t>(in[x] << 4 | (x + 1 < width ? in[x + 1] : 0));
            }
        }
        return;
    }
    // A colour's index in every nibble of the value.
    auto shade = [&palette](ColourKey key) {
        const uint32_t Repeat = 0x11111111;
        return static_cast<uint32_t>(key & CanvasColourSet ? palette.IndexOf(key & 0xFFFFFF) : palette.VgaIndex[key]) *
               Repeat;
    };
    const uint64_t firstColumn = static_cast<uint64_t>(view.FirstColumn) + view.DotColumn / cellWidth;
    const uint32_t across = view.Columns;
    const int height = font.Height;
    std::vector<ShadedCell<uint32_t>> row(across);
    uint64_t shownRow = ~0ULL;
    for (uint32_t y = 0; y < lineCount; y++) {
        uint32_t scan = y + view.RowScan;
        uint64_t canvasRow = static_cast<uint64_t>(view.FirstRow) + scan / height;
        int glyphLine = scan % height;
        if (canvasRow != shownRow) ShadeRow(view, font, shade, canvasRow, firstColumn, row);
        shownRow = canvasRow;
        uint8_t* out = lines + y * pitch;
        if (cellWidth == 8) {
            for (uint32_t i = 0; i < across; i++) {
                const ShadedCell<uint32_t>& cell = row[i];
                uint32_t mask = Nibbles.Of[cell.Hidden ? 0 : cell.Glyph[glyphLine] & 0xFF];
                uint32_t eight = (mask & cell.Ink) | (~mask & cell.Paper);
                memcpy(out + 4 * i, &eight, 4);
            }
            continue;
        }
        // Nine dots a cell: its 36 bits go on after the line's bits so far, the
        // left pixel first, and whole bytes leave as they are made.
        uint64_t bits = 0;
        int held = 0;
        for (uint32_t i = 0; i < across; i++) {
            const ShadedCell<uint32_t>& cell = row[i];
            uint16_t dots = cell.Hidden ? 0 : cell.Glyph[glyphLine];
            uint32_t mask = Nibbles.Of[(dots >> 1) & 0xFF];
            uint32_t eight = (mask & cell.Ink) | (~mask & cell.Paper);
            uint32_t ordered = (eight & 0xFF) << 24 | (eight & 0xFF00) << 8 | (eight >> 8 & 0xFF00) | eight >> 24;
            bits = bits << 36 | static_cast<uint64_t>(ordered) << 4 | ((dots & 1 ? cell.Ink : cell.Paper) & 0xF);
            for (held += 36; held >= 8; held -= 8) *out++ = static_cast<uint8_t>(bits >> (held - 8));
        }
        if (held) *out = static_cast<uint8_t>(bits << (8 - held));
    }
}

// ---- the 80-column screen of video memory ----

void DrawTextScreen(const TextScreenView& screen, const VgaFont& font, int scanLines, uint32_t* pixels, int pitch) {
    CanvasView view = {};
    view.Cells = screen.VideoMemory;
    view.RowCells = TextColumns;
    view.RowWidth = NoRowEnd;
    view.OffsetMask = 0xFFFF;
    view.HeldBytes = screen.BackedBytes;
    view.FirstColumn = screen.StartCell;
    view.RowScan = screen.RowScan;
    view.Rows = (scanLines + font.Height - 1) / font.Height;
    view.Columns = TextColumns;
    view.BlinkVisible = screen.BlinkVisible;
    auto rgbOf = [](ColourKey key) { return key & CanvasColourSet ? key & 0xFFFFFF : VgaPalette[key]; };
    Draw(view, font, rgbOf, pixels, pitch, scanLines);
}
