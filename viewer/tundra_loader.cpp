// TundraDraw: 18h "TUNDRA24", then characters drawn left to right, 80 to a row
// (or as wide as the record says), and among them four commands: 01h moves the
// pen (row, then column, each 32-bit big-endian, 0-based); 02h, 04h and 06h set
// the foreground, the background or both (each colour four bytes, the last three
// red, green, blue) for the character that follows the command byte, which they
// draw, and for those after it.
//
// The colours go into the full canvas's 24-bit colours; the attribute beside them
// is the nearest of the VGA's sixteen colours, for a canvas without them.

#include "viewer/picture_formats.h"

#include "ansi/interpreter.h"
#include "platform/canvas.h"
#include "viewer/viewer.h"

const uint8_t TundraHeaderBytes = 9;
const uint16_t TundraUsualColumns = 80;

enum TundraCommand : uint8_t {
    TundraPosition = 1,
    TundraForeground = 2,
    TundraBackground = 4,
    TundraBothColours = 6,
};

bool HasTundraDrawMagic(const uint8_t* bytes, uint16_t count) {
    static const char Magic[] = "\x18TUNDRA24";
    if (count < TundraHeaderBytes) return false;
    for (uint8_t i = 0; i < TundraHeaderBytes; i++) {
        if (bytes[i] != static_cast<uint8_t>(Magic[i])) return false;
    }
    return true;
}

static uint32_t BigEndian(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// The VGA's sixteen colours as 8-bit red, green and blue.
static const uint8_t VgaColours[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

static uint8_t NearestVgaColour(uint32_t rgb) {
    uint8_t best = 0;
    uint32_t bestDistance = 0xFFFFFFFFUL;
    for (uint8_t c = 0; c < 16; c++) {
        int32_t dr = static_cast<int32_t>((rgb >> 16) & 0xFF) - VgaColours[c][0];
        int32_t dg = static_cast<int32_t>((rgb >> 8) & 0xFF) - VgaColours[c][1];
        int32_t db = static_cast<int32_t>(rgb & 0xFF) - VgaColours[c][2];
        uint32_t distance = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = c;
        }
    }
    return best;
}

void LoadTundraDraw() {
    Loader.FormatLook.NonBlink = true;
    Loader.FormatLook.CellWidth = 8;
    uint8_t bytes[TundraHeaderBytes];
    if (ReadPictureBytes(bytes, TundraHeaderBytes) < TundraHeaderBytes ||
        !HasTundraDrawMagic(bytes, TundraHeaderBytes)) {
        StartCells(0);
        SayNotDrawn("Not a TundraDraw picture: its header is cut short or wrong");
        return;
    }
    uint16_t columns = RecordedColumns();
    StartCells(columns == 0 ? TundraUsualColumns : columns);
    Interpreter.ColoursInUse = true;
    uint32_t foreground = 0, background = 0;
    Interpreter.ForegroundColour = CanvasColourSet | 0xAAAAAAUL;
    Interpreter.BackgroundColour = CanvasColourSet;
    uint8_t attribute = 0x07;
    while (!PastPictureByteLimit()) {
        int16_t b = ReadPictureByte();
        if (b < 0) break;
        if (b == TundraPosition) {
            if (ReadPictureBytes(bytes, 8) < 8) break;
            uint32_t row = BigEndian(bytes), column = BigEndian(bytes + 4);
            // A place past the canvas puts the pen where nothing is drawn.
            bool inside = row < Canvas.RowLimit && column < Loader.PenColumns;
            Loader.PenRow = inside ? static_cast<uint16_t>(row) : Canvas.RowLimit;
            Loader.PenColumn = inside ? static_cast<uint16_t>(column) : 0;
            continue;
        }
        if (b == TundraForeground || b == TundraBackground || b == TundraBothColours) {
            int16_t character = ReadPictureByte();
            if (character < 0) break;
            if (b != TundraBackground) {
                if (ReadPictureBytes(bytes, 4) < 4) break;
                foreground = BigEndian(bytes) & 0xFFFFFFUL;
            }
            if (b != TundraForeground) {
                if (ReadPictureBytes(bytes, 4) < 4) break;
                background = BigEndian(bytes) & 0xFFFFFFUL;
            }
            Interpreter.ForegroundColour = CanvasColourSet | foreground;
            Interpreter.BackgroundColour = CanvasColourSet | background;
            attribute = static_cast<uint8_t>(NearestVgaColour(background) << 4 | NearestVgaColour(foreground));
            b = character;
        }
        // Past the canvas nothing is drawn, but a move may bring the pen back.
        PutCell(static_cast<uint8_t>(b), attribute);
    }
    if (Interpreter.MaxRow == 0) SayNotDrawn("A TundraDraw picture without cells");
}
