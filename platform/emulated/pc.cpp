#include "platform/emulated/pc.h"

#include <string.h>

#include <atomic>
#include <mutex>

#include "platform/canvas.h"
#include "platform/control_bytes.h"
#include "platform/display.h"
#include "platform/common/vga_look.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/emulated/dos_memory.h"
#include "platform/emulated/xms_driver.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/speaker.h"

EmulatedPc Pc;

// The display's room in cells, columns high and rows low, as its thread sets it.
static std::atomic<uint32_t> TextScreenRoom;

static struct {
    std::mutex Lock;
    std::string Name, Title;
    uint32_t Serial;
    std::string Status;  // the viewer's status line, empty while it is hidden
    uint8_t StatusAttribute;
} Shown;

void ShowViewStatus(TextRef line, uint8_t attribute) {
    std::lock_guard<std::mutex> guard(Shown.Lock);
    Shown.Status.assign(reinterpret_cast<const char*>(line.Chars), line.Length);
    Shown.StatusAttribute = attribute;
}

std::string ViewStatusShown(uint8_t& attribute) {
    std::lock_guard<std::mutex> guard(Shown.Lock);
    attribute = Shown.StatusAttribute;
    return Shown.Status;
}

void NamePictureShown(TextRef name, TextRef title) {
    std::lock_guard<std::mutex> guard(Shown.Lock);
    Shown.Name.assign(reinterpret_cast<const char*>(name.Chars), name.Length);
    Shown.Title.assign(reinterpret_cast<const char*>(title.Chars), title.Length);
    Shown.Serial++;
}

void PictureShownName(std::string& name, std::string& title, uint32_t& serial) {
    std::lock_guard<std::mutex> guard(Shown.Lock);
    name = Shown.Name;
    title = Shown.Title;
    serial = Shown.Serial;
}

static struct {
    std::mutex Lock;
    std::vector<CellLabel> Kept;
} Labels;
const size_t MostLabels = 256;  // the lines of the tallest screen, and more

// The bytes of width cells of the text screen from column of row, as they are.
static std::string CellsAt(uint8_t column, uint8_t row, uint8_t width) {
    size_t at = (static_cast<size_t>(row - 1) * ShownTextColumns() + (column - 1)) * 2;
    size_t end = at + static_cast<size_t>(width) * 2;
    if (end > sizeof Pc.VideoMemory) return std::string();
    return std::string(reinterpret_cast<const char*>(Pc.VideoMemory + at), end - at);
}

void LabelCells(uint8_t column, uint8_t row, uint8_t width, TextRef text) {
    std::lock_guard<std::mutex> guard(Labels.Lock);
    std::vector<CellLabel>& kept = Labels.Kept;
    for (size_t i = 0; i < kept.size(); i++) {
        if (kept[i].Column == column && kept[i].Row == row) {
            kept.erase(kept.begin() + static_cast<long>(i));
            break;
        }
    }
    if (text.Length == 0 || column == 0 || row == 0 || width == 0) return;
    if (kept.size() >= MostLabels) kept.erase(kept.begin());
    kept.push_back(CellLabel{column, row, width, std::string(reinterpret_cast<const char*>(text.Chars), text.Length),
                             CellsAt(column, row, width)});
}

void CurrentCellLabels(std::vector<CellLabel>& labels) {
    labels.clear();
    std::lock_guard<std::mutex> guard(Labels.Lock);
    for (const CellLabel& label : Labels.Kept) {
        if (!label.Cells.empty() && CellsAt(label.Column, label.Row, label.Width) == label.Cells)
            labels.push_back(label);
    }
}

static std::atomic<uint16_t> LastClick;  // column high, row low

void SetClickedCell(uint8_t column, uint8_t row) { LastClick = static_cast<uint16_t>(column << 8 | row); }

void ClickedCell(uint8_t& column, uint8_t& row) {
    uint16_t click = LastClick;
    column = static_cast<uint8_t>(click >> 8);
    row = static_cast<uint8_t>(click);
}

void SetTextScreenRoom(uint16_t columns, uint16_t rows) {
    TextScreenRoom = static_cast<uint32_t>(columns) << 16 | rows;
}

void ResetEmulatedPc(bool fullVideoMemory) {
    memset(&Pc, 0, sizeof Pc);
    Pc.FullVideoMemory = fullVideoMemory;
    ShowViewStatus(TextRef(nullptr, 0), 0);
    Pc.ScanLineChoice = ScanLines400;
    SetVideoMode(ColourTextMode);
    Pc.TimerLowByteNext = true;
    VgaForgetLook();
    ResetPictureLook();
    ResetDosMemory();
    ResetXms();
    ResetCanvas();
    SetCatalogueEntries(PcCatalogueEntries);
    UseHostFace(false);
    SetTextScreenRoom(80, 25);
    SetClickedCell(0, 0);
    std::lock_guard<std::mutex> guard(Labels.Lock);
    Labels.Kept.clear();
}

void UseBiosPictureLook(bool throughBios) {
    ResetPictureLook();
    Pc.LookThroughBios = throughBios;
}

static bool Backed(uint16_t offset) { return Pc.FullVideoMemory || InVgaWindow(offset); }

void StoreVideoByte(uint16_t segment, uint16_t offset, uint8_t value) {
    if (segment != ColourTextSegment || !Backed(offset)) return;
    Pc.VideoMemory[offset] = value;
}

uint8_t LoadVideoByte(uint16_t segment, uint16_t offset) {
    if (segment != ColourTextSegment || !Backed(offset)) return 0;
    return Pc.VideoMemory[offset];
}

// Copies and fills go straight into video memory, a part at a time: from offset up
// to the end of the 64 KB, where the offsets wrap, then on from 0. Of each part
// only what the adapter backs is stored, as StoreVideoByte drops the rest.
static uint32_t BackedBytes() { return Pc.FullVideoMemory ? sizeof Pc.VideoMemory : VgaWindowBytes; }

static uint32_t BackedPart(uint16_t offset, uint32_t bytes) {
    uint32_t backed = BackedBytes();
    if (offset >= backed) return 0;
    return bytes < backed - offset ? bytes : backed - offset;
}

void CopyToVideo(uint16_t segment, uint16_t offset, const uint8_t* bytes, uint16_t count) {
    if (segment != ColourTextSegment) return;
    for (uint32_t done = 0; done < count;) {
        uint16_t at = static_cast<uint16_t>(offset + done);
        uint32_t part = count - done < sizeof Pc.VideoMemory - at ? count - done : sizeof Pc.VideoMemory - at;
        uint32_t stored = BackedPart(at, part);
        if (stored) memcpy(Pc.VideoMemory + at, bytes + done, stored);
        done += part;
    }
}

// Each byte of the part gets the word's low byte where it lies an even number of
// bytes from offset and its high byte otherwise, however often the fill wraps.
void FillVideoWords(uint16_t segment, uint16_t offset, uint16_t word, uint16_t count) {
    if (segment != ColourTextSegment) return;
    uint32_t bytes = 2UL * count;
    for (uint32_t done = 0; done < bytes;) {
        uint16_t at = static_cast<uint16_t>(offset + done);
        uint32_t part = bytes - done < sizeof Pc.VideoMemory - at ? bytes - done : sizeof Pc.VideoMemory - at;
        uint32_t stored = BackedPart(at, part);
        if (stored) {
            uint8_t* first = Pc.VideoMemory + at;
            first[0] = static_cast<uint8_t>(done % 2 == 0 ? word : word >> 8);
            if (stored > 1) first[1] = static_cast<uint8_t>(done % 2 == 0 ? word >> 8 : word);
            RepeatBytes(first, 2, stored);
        }
        done += part;
    }
}

uint8_t GetVideoMode() { return Pc.VideoMode; }

static bool IsTextMode(uint8_t mode) { return mode <= 3 || mode == MonochromeTextMode; }

static uint16_t ChosenScanLines() {
    return Pc.ScanLineChoice == ScanLines200 ? 200 : Pc.ScanLineChoice == ScanLines350 ? 350 : 400;
}

// Setting a text mode blanks its page (20h on 07h), homes the cursor, gives the
// mode's cursor shape and puts the display start and row scan back to 0. A text
// mode has 25 rows of the scan lines chosen divided by 25 (8, 14 or 16); every
// graphics mode is taken to have 25 rows of 8 lines, as mode 13h has.
uint8_t ModeCellHeight() { return IsTextMode(Pc.VideoMode) ? static_cast<uint8_t>(Pc.TextScanLines / 25) : 8; }

// Mode 3's palette registers: colour 6 shows DAC colour 14h (brown), 8 to 15 show
// 38h to 3Fh; the DAC's first 64 colours are the EGA's, each primary 2/3 bright
// (42) and each secondary bit adding 1/3 (21).
static const uint8_t DefaultPaletteRegisters[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

static void ResetVgaColours() {
    memcpy(Pc.AttributeRegisters, DefaultPaletteRegisters, sizeof DefaultPaletteRegisters);
    Pc.AttributeRegisters[0x11] = 0;
    memset(Pc.Dac, 0, sizeof Pc.Dac);
    for (int i = 0; i < 64; i++) {
        Pc.Dac[3 * i] = static_cast<uint8_t>((i & 4 ? 42 : 0) + (i & 32 ? 21 : 0));
        Pc.Dac[3 * i + 1] = static_cast<uint8_t>((i & 2 ? 42 : 0) + (i & 16 ? 21 : 0));
        Pc.Dac[3 * i + 2] = static_cast<uint8_t>((i & 1 ? 42 : 0) + (i & 8 ? 21 : 0));
    }
}

void SetVideoMode(uint8_t mode) {
    Pc.VideoMode = mode & 0x7F;
    Pc.ScreenRows = 25;
    Pc.WideColumns = 0;
    Pc.TextScanLines = ChosenScanLines();
    Pc.CellHeight = ModeCellHeight();
    // A mode set loads the ROM font of the mode's height into block 0, shows block
    // 0 for both maps, and gives the palette registers and the DAC their defaults.
    memset(Pc.FontRam, 0, sizeof Pc.FontRam / 2);
    Pc.RomFontInBlock[0] = Pc.CellHeight;
    Pc.CharacterMaps = 0;
    ResetVgaColours();
    if ((mode & 0x80) == 0) FillVideoWords(ColourTextSegment, 0, 0x0700 | Blank, VgaWindowBytes / 2);
    Pc.CursorColumn = 0;
    Pc.CursorRow = 0;
    Pc.CursorStart = 6;
    Pc.CursorEnd = 7;
    Pc.CrtcRegisters[CrtcStartAddressHigh] = 0;
    Pc.CrtcRegisters[CrtcStartAddressLow] = 0;
    Pc.CrtcRegisters[CrtcStartAddressBits16To23] = 0;
    Pc.CrtcRegisters[CrtcPresetRowScan] = 0;
    // Mode 3's: 9-pixel cells on the 28 MHz clock, video memory seen at B8000h with
    // odd and even bytes in their planes, no panning (8, for 9-pixel cells), blinking.
    Pc.SequencerRegisters[SequencerClockingMode] = 0x00;
    Pc.MiscOutput = 0x67;
    Pc.GraphicsRegisters[GraphicsMiscellaneous] = 0x0E;
    Pc.AttributeRegisters[AttributeModeControl] = 0x0C;  // blinking, line graphics in the 9th column
    Pc.AttributeRegisters[AttributePelPanning] = 0x08;
    Pc.AttributeDataNext = false;
    Pc.PixelsStretched = false;
    VideoModeSet(mode);
}

void SetCursorShape(uint8_t start, uint8_t end) {
    Pc.CursorStart = start;
    Pc.CursorEnd = end;
}

void SetBlinking(bool blink) {
    uint8_t& control = Pc.AttributeRegisters[AttributeModeControl];
    control = static_cast<uint8_t>(blink ? control | AttributeBlinkBit : control & ~AttributeBlinkBit);
}

void ShowPixelAspect(bool stretched) { Pc.PixelsStretched = stretched; }

uint8_t ReadPortByte(uint16_t port) {
    switch (port) {
        case InputStatusPort:
            Pc.AttributeDataNext = false;
            return ReadInputStatus();
        case SequencerIndexPort:
            return Pc.SequencerIndex;
        case SequencerIndexPort + 1:
            return Pc.SequencerRegisters[Pc.SequencerIndex & 7];
        case MiscOutputReadPort:
            return Pc.MiscOutput;
        case AttributeDataReadPort:
            return Pc.AttributeRegisters[Pc.AttributeIndex & 31];
        case GraphicsIndexPort:
            return Pc.GraphicsIndex;
        case GraphicsIndexPort + 1:
            return Pc.GraphicsRegisters[Pc.GraphicsIndex & 15];
        case SpeakerGatePort:
            return Pc.SpeakerGate;
        case CrtcIndexPort:
            return Pc.CrtcIndex;
        case CrtcDataPort:
            return Pc.CrtcRegisters[Pc.CrtcIndex & 31];
        default:
            return 0xFF;
    }
}

void WritePortByte(uint16_t port, uint8_t value) {
    switch (port) {
        case CrtcIndexPort:
            Pc.CrtcIndex = value;
            break;
        case CrtcDataPort:
            Pc.CrtcRegisters[Pc.CrtcIndex & 31] = value;
            break;
        case SequencerIndexPort:
            Pc.SequencerIndex = value;
            break;
        case SequencerIndexPort + 1:
            Pc.SequencerRegisters[Pc.SequencerIndex & 7] = value;
            break;
        case MiscOutputWritePort:
            Pc.MiscOutput = value;
            break;
        case GraphicsIndexPort:
            Pc.GraphicsIndex = value;
            break;
        case GraphicsIndexPort + 1:
            Pc.GraphicsRegisters[Pc.GraphicsIndex & 15] = value;
            break;
        case AttributeControllerPort:
            if (Pc.AttributeDataNext) {
                Pc.AttributeRegisters[Pc.AttributeIndex & 31] = value;
            } else {
                Pc.AttributeIndex = value;
            }
            Pc.AttributeDataNext = !Pc.AttributeDataNext;
            break;
        case SpeakerGatePort:
            Pc.SpeakerGate = value;
            break;
        case TimerModePort:
            Pc.TimerMode = value;
            Pc.TimerLowByteNext = true;
            break;
        case TimerChannel2Port:
            if (Pc.TimerLowByteNext) {
                Pc.TimerDivisor = (Pc.TimerDivisor & 0xFF00) | value;
            } else {
                Pc.TimerDivisor = static_cast<uint16_t>((Pc.TimerDivisor & 0x00FF) | (value << 8));
            }
            Pc.TimerLowByteNext = !Pc.TimerLowByteNext;
            break;
        default:
            break;
    }
    PortWritten(port, value);
}

void WritePortWord(uint16_t port, uint16_t value) {
    WritePortByte(port, value & 0xFF);
    WritePortByte(static_cast<uint16_t>(port + 1), value >> 8);
}

uint32_t DisplayStartCell() {
    return static_cast<uint32_t>(Pc.CrtcRegisters[CrtcStartAddressBits16To23] << 16) |
           static_cast<uint32_t>(Pc.CrtcRegisters[CrtcStartAddressHigh] << 8) | Pc.CrtcRegisters[CrtcStartAddressLow];
}

uint8_t PresetRowScan() { return Pc.CrtcRegisters[CrtcPresetRowScan] & 0x1F; }

uint8_t HorizontalPanning() { return Pc.AttributeRegisters[AttributePelPanning & 31]; }

uint8_t CellDots() { return (Pc.SequencerRegisters[SequencerClockingMode] & 1) ? 8 : 9; }

// ---- video BIOS ----

void BiosGetCursor(uint8_t& column, uint8_t& row) {
    column = Pc.CursorColumn;
    row = Pc.CursorRow;
}

void BiosSetCursor(uint8_t column, uint8_t row) {
    Pc.CursorColumn = column;
    Pc.CursorRow = row;
}

uint8_t BiosScreenColumns() { return Pc.WideColumns ? Pc.WideColumns : Pc.VideoMode <= 1 ? 40 : 80; }

// The room the display gives, where the machine's users expect the whole of it,
// within the video memory backed and the 255 columns and rows the BIOS counts.
void RoomForTextScreen(uint8_t& columns, uint8_t& rows) {
    columns = 80;
    rows = 25;
    if (!HostKeys() || Pc.VideoMode != ColourTextMode) return;
    uint32_t room = TextScreenRoom;
    uint32_t across = room >> 16, down = room & 0xFFFF;
    if (across < 80 || down < 25) return;
    if (across > 255) across = 255;
    if (down > 255) down = 255;
    uint32_t cells = (Pc.FullVideoMemory ? 2UL * VgaWindowBytes : VgaWindowBytes) / 2;
    while (across * down > cells) down--;
    if (down < 25) return;
    columns = static_cast<uint8_t>(across);
    rows = static_cast<uint8_t>(down);
}

void SetTextScreen(uint8_t columns, uint8_t rows) {
    if (Pc.VideoMode != ColourTextMode) return;
    Pc.WideColumns = columns;
    Pc.ScreenRows = rows;
}

uint8_t BiosScreenRows() { return Pc.ScreenRows; }

uint8_t BiosCellHeight() { return Pc.CellHeight; }

uint8_t BiosScanLines() { return Pc.ScanLineChoice; }

void BiosSelectScanLines(uint8_t choice) {
    if (choice <= ScanLines400) Pc.ScanLineChoice = choice;
}

// The rows of a text screen of cells cellHeight scan lines tall, as the BIOS
// counts them (at most 255: 40:84h is a byte).
static void TextRowsOf(uint8_t cellHeight) {
    Pc.CellHeight = cellHeight;
    uint16_t rows = static_cast<uint16_t>(Pc.TextScanLines / cellHeight);
    Pc.ScreenRows = static_cast<uint8_t>(rows > 255 ? 255 : rows);
}

void BiosLoadRomFont(uint8_t cellHeight) {
    if (!IsTextMode(Pc.VideoMode) || (cellHeight != 8 && cellHeight != 14 && cellHeight != 16)) return;
    TextRowsOf(cellHeight);
    memset(Pc.FontRam, 0, sizeof Pc.FontRam / 2);
    Pc.RomFontInBlock[0] = cellHeight;
}

// Blocks past the two kept, and heights outside 1 to 32, change nothing.
void BiosLoadUserFont(uint8_t block, uint16_t first, uint16_t count, uint8_t height, const uint8_t* bits) {
    if (!IsTextMode(Pc.VideoMode) || block > 1 || height == 0 || height > LargestGlyphHeight) return;
    uint8_t* ram = Pc.FontRam + block * 256 * LargestGlyphHeight;
    for (uint32_t g = 0; g < count && first + g < 256; g++) {
        memset(ram + (first + g) * LargestGlyphHeight, 0, LargestGlyphHeight);
        memcpy(ram + (first + g) * LargestGlyphHeight, bits + g * height, height);
    }
    Pc.RomFontInBlock[block] = 0;
    TextRowsOf(height);
}

void BiosSelectCharacterMaps(uint8_t maps) { Pc.CharacterMaps = maps & 0x3F; }

void BiosSetDacColours(uint8_t first, uint16_t count, const uint8_t* rgb) {
    for (uint32_t i = 0; i < count && first + i < 256; i++) {
        for (int c = 0; c < 3; c++) Pc.Dac[3 * (first + i) + c] = rgb[3 * i + c] & 0x3F;
    }
}

void BiosReadDacColours(uint8_t first, uint16_t count, uint8_t* rgb) {
    for (uint32_t i = 0; i < count && first + i < 256; i++) memcpy(rgb + 3 * i, Pc.Dac + 3 * (first + i), 3);
}

void BiosSetPaletteRegisters(const uint8_t registers[PaletteRegisterBytes]) {
    for (int i = 0; i < 16; i++) Pc.AttributeRegisters[i] = registers[i] & 0x3F;
    Pc.AttributeRegisters[0x11] = registers[16];
}

void BiosReadPaletteRegisters(uint8_t registers[PaletteRegisterBytes]) {
    memcpy(registers, Pc.AttributeRegisters, 16);
    registers[16] = Pc.AttributeRegisters[0x11];
}

uint8_t BiosAttributeAtCursor() {
    uint16_t offset = static_cast<uint16_t>((Pc.CursorRow * BiosScreenColumns() + Pc.CursorColumn) * 2);
    return LoadVideoByte(ColourTextSegment, static_cast<uint16_t>(offset + 1));
}

// Lines 0, or more than the window holds, blank the whole window.
void BiosScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
    uint8_t columns = BiosScreenColumns();
    if (right >= columns) right = columns - 1;
    if (bottom >= BiosScreenRows()) bottom = BiosScreenRows() - 1;
    if (top > bottom || left > right) return;
    uint8_t height = bottom - top + 1;
    if (lines == 0 || lines > height) lines = height;
    for (uint8_t row = top; row <= bottom; row++) {
        for (uint8_t column = left; column <= right; column++) {
            uint16_t to = static_cast<uint16_t>((row * columns + column) * 2);
            uint8_t character = Blank, attr = attribute;
            if (row + lines <= bottom) {
                uint16_t from = static_cast<uint16_t>(((row + lines) * columns + column) * 2);
                character = Pc.VideoMemory[from];
                attr = Pc.VideoMemory[from + 1];
            }
            Pc.VideoMemory[to] = character;
            Pc.VideoMemory[to + 1] = attr;
        }
    }
}

// ---- keyboard BIOS ----

bool PushKey(uint16_t key) {
    uint8_t next = (Pc.KeyTail + 1) & 15;
    if (next == Pc.KeyHead) return false;
    Pc.KeyBuffer[Pc.KeyTail] = key;
    Pc.KeyTail = next;
    return true;
}

bool BiosKeyAvailable() {
    PollKeys();
    return Pc.KeyHead != Pc.KeyTail;
}

uint16_t BiosReadKey() {
    PollKeys();
    while (Pc.KeyHead == Pc.KeyTail) WaitForKey();
    uint16_t key = Pc.KeyBuffer[Pc.KeyHead];
    Pc.KeyHead = (Pc.KeyHead + 1) & 15;
    return key;
}
