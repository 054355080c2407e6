// The colour text display: video memory, the video BIOS services the system uses,
// the CRT controller and the I/O ports (the speaker's are in speaker.h).
#pragma once

#include <stdint.h>

#include "platform/bounded_text.h"

// Video memory as the system addresses it: segment B800h, 64 KB, 32,768 cells of
// two bytes (character, attribute), 409 rows of 80 cells. A standard VGA in colour
// text mode maps only the first 32 KB; a machine that does not back the rest drops
// every store there and loads 0 from it.
const uint16_t ColourTextSegment = 0xB800;
const uint16_t VideoMemoryCells = 32768;  // the whole 64 KB
const uint16_t BytesPerRow = 160;         // 80 cells of two bytes
const uint16_t VgaWindowBytes = 0x8000;   // what a standard VGA maps of it in colour text mode

// Whether a standard VGA maps the offset of video memory.
inline bool InVgaWindow(uint16_t offset) { return offset < VgaWindowBytes; }

void StoreVideoByte(uint16_t segment, uint16_t offset, uint8_t value);
uint8_t LoadVideoByte(uint16_t segment, uint16_t offset);
// Copies count bytes to consecutive offsets from offset on (wrapping at 64 KB),
// as that many StoreVideoByte calls would.
void CopyToVideo(uint16_t segment, uint16_t offset, const uint8_t* bytes, uint16_t count);
// Stores the word (low byte first) count times from offset on (wrapping at 64 KB),
// as 2 x count StoreVideoByte calls would.
void FillVideoWords(uint16_t segment, uint16_t offset, uint16_t word, uint16_t count);

// Video BIOS, int 10h.
uint8_t GetVideoMode();                           // AH=0Fh: the current mode
void SetVideoMode(uint8_t mode);                  // AH=00h: blanks the screen, display start to 0
void SetCursorShape(uint8_t start, uint8_t end);  // AH=01h: CH=start, CL=end; start bit 5 hides
// AX=1003h: BL=1 makes attribute bit 7 blink (as every mode set leaves it), BL=0
// makes it brighten the background instead.
void SetBlinking(bool blink);

// The text mode's cells 8 or 9 pixels wide: the VGA's 640- and 720-pixel text
// modes (the dot clock, the sequencer's clocking mode, the horizontal panning).
void SetCellWidth(uint8_t dots);
const uint8_t UsualCellDots = 9;  // mode 3's cells

// How tall a pixel is shown: square, or as a 4:3 screen showed 720 x 400 (1.35
// times as tall as wide). A VGA's monitor is what it is; a window may follow it.
void ShowPixelAspect(bool stretched);

const uint8_t ColourTextMode = 3;      // 80 x 25 colour text, 16 scan lines a row
const uint16_t ScanLinesPerRow = 16;   // scan lines of a text row in mode 3: the 8 x 16 font's height
const uint8_t MonochromeTextMode = 7;  // 80 x 25 monochrome text
const uint8_t CursorHidden = 0x20;     // the start line with bit 5 set: no cursor
const uint8_t VisibleCursorStart = 7;  // the cursor the program leaves at its end: lines 7 to 8
const uint8_t VisibleCursorEnd = 8;

// The colour text screen the browser may draw on: 80 x 25 on a VGA; where the
// display has room for more cells and the machine's users expect it used (a Linux
// window or terminal), as many as it has, within video memory.
void RoomForTextScreen(uint8_t& columns, uint8_t& rows);
// Makes the colour text screen columns x rows (80 x 25 is mode 3's own), its rows
// one after the other in video memory from offset 0: the BIOS's count of columns
// and rows, the console and what the display shows follow it until the next mode
// set. The PC keeps 80 x 25.
void SetTextScreen(uint8_t columns, uint8_t rows);

// What the display may call what it shows (a window's title): the picture's name
// and its title as CP437 text, both empty for the browser. The PC has no such
// place and ignores it.
void NamePictureShown(TextRef name, TextRef title);

// A line of text over the bottom row of what the display shows, as CP437 in the
// attribute given, until it is called with an empty line: the viewer's status
// line. It stays in place whatever the display start, and what it covers shows
// again once it is gone.
void ShowViewStatus(TextRef line, uint8_t attribute);

// The frames the display shows a second: mode 3's vertical refresh.
const uint8_t FramesPerSecond = 70;

// What a display that can show the disk's own text (a terminal in UTF-8) shows
// in place of width cells of a text screen's row from column on: text, a name in
// the disk's own form (MatchOwnName), in the first cell's colours, cut to width
// as the browser cuts a long name; as long as those cells stay as they are now.
// Empty text takes the label off. Other displays, and the PC, show the cells.
void LabelCells(uint8_t column, uint8_t row, uint8_t width, TextRef text);

// I/O ports.
const uint16_t AttributeControllerPort = 0x3C0;  // index and data written in turn; reading 3DAh resets to index
const uint16_t AttributeDataReadPort = 0x3C1;    // the register the index written to 3C0h names, read
const uint16_t MiscOutputWritePort = 0x3C2;      // miscellaneous output: bits 2-3 choose the dot clock
const uint16_t SequencerIndexPort = 0x3C4;       // sequencer index; data at 3C5h
const uint16_t MiscOutputReadPort = 0x3CC;       // the miscellaneous output register, read back
const uint16_t GraphicsIndexPort = 0x3CE;        // graphics controller index; data at 3CFh
const uint8_t AttributePaletteOn = 0x20;         // index bit 5: the screen stays on while registers change
const uint8_t AttributeModeControl = 0x10;       // bit 3: attribute bit 7 blinks; bit 2: 9th column of line graphics
const uint8_t AttributeBlinkBit = 0x08;          // of the mode control register: bit 7 of an attribute blinks
const uint8_t AttributePelPanning = 0x13;        // pixel columns the screen is shifted left
const uint8_t SequencerReset = 0x00;             // 01h: synchronous reset, 03h: running
const uint8_t SequencerClockingMode = 0x01;      // bit 0: 8-pixel cells
const uint8_t GraphicsMiscellaneous = 0x06;      // bits 2-3: where the processor sees video memory
const uint16_t CrtcIndexPort = 0x3D4;            // CRT controller: the register's index
const uint16_t CrtcDataPort = 0x3D5;             // and its value
const uint16_t InputStatusPort = 0x3DA;          // input status register 1
const uint8_t VerticalRetraceBit = 0x08;         // bit 3 of 3DAh: 1 during vertical retrace
const uint8_t CrtcPresetRowScan = 0x08;          // bits 0-4: scan lines the display starts into its first row
const uint8_t CrtcStartAddressHigh = 0x0C;       // display start in cells, high byte
const uint8_t CrtcStartAddressLow = 0x0D;        // and low byte

uint8_t ReadPortByte(uint16_t port);
void WritePortByte(uint16_t port, uint8_t value);
// One 16-bit output: the low byte goes to port, the high byte to port + 1. For the
// CRT controller that is the register index to 3D4h and its value to 3D5h.
void WritePortWord(uint16_t port, uint16_t value);
