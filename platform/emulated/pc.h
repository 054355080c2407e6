// A PC held in memory, the part every machine that does not run on a PC is built
// on (the simulated PC, the Linux program, drift-render): 64 KB of colour text
// video memory, the video BIOS state, the CRT controller's registers, the timer and
// speaker ports, and the BIOS key buffer. It implements display.h and the BIOS half
// of machine.h. The machine's clock part (the scripted clock, the real-time clock,
// or no clock) supplies the hooks below for what only it can know: when a frame
// begins, where keys come from, and what becomes of the speaker; its DOS disk part
// supplies the int 21h half of machine.h.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/picture_look.h"

// The look of the picture shown (platform/picture_look.h), as the viewer last set
// it: the displays draw with it. Glyph g's scan line y is Glyphs[g x 32 + y], as a
// VGA's font RAM holds a character in 32 bytes.
struct PictureLookState {
    BuiltInFont Font;                     // the built-in font, where OwnFont is false
    bool OwnFont;                         // the picture's own glyphs are in Glyphs
    uint8_t GlyphHeight;                  // scan lines of the picture's own glyphs, 1 to 32
    uint16_t GlyphCount;                  // 256, or 512 where attribute bit 3 chooses the second 256
    bool OwnPalette;                      // the picture's own sixteen colours are in Palette
    uint8_t Palette[3 * PaletteColours];  // red, green, blue of each colour, 0 to 63
    uint8_t Glyphs[ExtendedGlyphCount * LargestGlyphHeight];
};

struct EmulatedPc {
    uint8_t VideoMemory[65536];
    // A standard VGA backs only the first 32 KB of the colour text window; with
    // FullVideoMemory false, stores beyond it are dropped and loads give 0.
    bool FullVideoMemory;

    uint8_t VideoMode;
    uint8_t ScreenRows;      // text rows, as the BIOS counts them at 40:84h (plus one)
    uint8_t WideColumns;     // columns of a text screen SetTextScreen made; 0: the mode's own
    uint8_t CellHeight;      // scan lines of a text row
    uint8_t ScanLineChoice;  // what the next text mode set gives: ScanLines200, 350 or 400
    uint16_t TextScanLines;  // the scan lines of the current text mode: 200, 350 or 400
    uint8_t CursorColumn;    // BIOS cursor of page 0, 0-based
    uint8_t CursorRow;
    uint8_t CursorStart;  // cursor shape; bit 5 of the start hides it
    uint8_t CursorEnd;

    uint8_t CrtcIndex;
    uint8_t CrtcRegisters[32];  // 0Ch/0Dh display start in cells, 08h preset row scan

    uint8_t SequencerIndex;
    uint8_t SequencerRegisters[8];  // 01h clocking mode: bit 0 for 8-pixel cells
    uint8_t MiscOutput;             // bits 2-3: the dot clock
    uint8_t GraphicsIndex;
    uint8_t GraphicsRegisters[16];  // 06h miscellaneous: bits 2-3 where video memory is seen
    uint8_t AttributeIndex;
    bool AttributeDataNext;          // the next byte to 3C0h is data; reading 3DAh resets it
    uint8_t AttributeRegisters[32];  // 10h mode control (bit 3 blink), 13h horizontal panning
    bool PixelsStretched;            // shown as a 4:3 screen showed them

    uint8_t SpeakerGate;    // port 61h: bit 0 timer 2 gate, bit 1 speaker data
    uint8_t TimerMode;      // last byte written to port 43h
    uint16_t TimerDivisor;  // channel 2 divisor
    bool TimerLowByteNext;  // the next byte to port 42h is the divisor's low byte

    uint16_t KeyBuffer[16];  // BIOS ring buffer: holds 15 keys
    uint8_t KeyHead;
    uint8_t KeyTail;

    PictureLookState Look;

    // The VGA's own look, as the video BIOS's font and palette calls leave it: font
    // RAM's blocks 0 and 1 (glyph g's scan line y at g x 32 + y), the ROM font a
    // block holds (its height; 0 where glyphs were loaded into it), the character
    // map select, and the DAC's 256 colours. The palette registers are
    // AttributeRegisters 00h to 0Fh, the overscan 11h.
    uint8_t FontRam[2 * 256 * LargestGlyphHeight];
    uint8_t RomFontInBlock[2];
    uint8_t CharacterMaps;
    uint8_t Dac[3 * 256];
    // The picture's look goes through those BIOS calls as on the PC (and Look stays
    // the VGA's): false after ResetEmulatedPc.
    bool LookThroughBios;
};

extern EmulatedPc Pc;

// Whether attribute bit 7 blinks (else it brightens the background): bit 3 of the
// attribute controller's mode control register.
inline bool PcBlinking() { return (Pc.AttributeRegisters[AttributeModeControl] & AttributeBlinkBit) != 0; }

// A PC as after power-on and DOS start: mode 3 with a blank screen (20h on 07h),
// 400 scan lines and 16-line cells, cursor (0, 0) with the colour text shape 0607h,
// the VGA's picture look, everything else 0.
void ResetEmulatedPc(bool fullVideoMemory);

// The picture's look loaded into the VGA's font RAM and DAC by the video BIOS, as
// the PC does it, instead of kept in Look for a display that draws it.
void UseBiosPictureLook(bool throughBios);

// The scan lines of a text row the current video mode gives with its own font.
uint8_t ModeCellHeight();

// The directories and files the browser lists at most: 225 after ResetEmulatedPc,
// as on the PC; up to MostListedEntries.
const uint16_t PcCatalogueEntries = 225;
const uint16_t MostListedEntries = 10000;
void SetCatalogueEntries(uint16_t entries);
// The face of a Linux program (false after ResetEmulatedPc): the catalogue keeps
// the long names of a disk that has them, and HostKeys is true.
void UseHostFace(bool host);

// The cells the display has room for, for the browser's text screen
// (RoomForTextScreen): 80 x 25 after ResetEmulatedPc, and on a machine without
// HostKeys. Set from the display's thread.
void SetTextScreenRoom(uint16_t columns, uint16_t rows);

// A click of the display's mouse on a cell of the text screen (1-based): kept for
// ClickedCell, then the click's extended key (ScanClick or ScanDoubleClick) is
// pushed. Set from the display's thread.
void SetClickedCell(uint8_t column, uint8_t row);

// The name and title NamePictureShown gave last, as CP437 text, and a count that
// changes with each call, for the display's thread.
void PictureShownName(std::string& name, std::string& title, uint32_t& serial);
// The line ShowViewStatus gave last (empty: none shown) and its attribute, for the
// display's thread to draw over the bottom row of the view.
std::string ViewStatusShown(uint8_t& attribute);

// A label LabelCells put on cells of the text screen: where, the text, and the
// cells (character and attribute bytes) as they were then.
struct CellLabel {
    uint8_t Column, Row, Width;
    std::string Text;
    std::string Cells;
};
// The labels whose cells are still as they were, for the display's thread.
void CurrentCellLabels(std::vector<CellLabel>& labels);

// The text screen a display shows of video memory: 80 x 25, or what
// SetTextScreen made it.
inline uint16_t ShownTextColumns() { return Pc.WideColumns ? Pc.WideColumns : 80; }
inline uint16_t ShownTextRows() { return Pc.WideColumns ? Pc.ScreenRows : 25; }

// Puts a key word (scan code high, character low) into the BIOS buffer; false when
// the buffer is full and the key is lost, as the BIOS drops it.
bool PushKey(uint16_t key);

// The display start in cells (with the emulated bits 16-23) and the preset row scan,
// as the CRT controller holds them; the horizontal panning in pixel columns.
uint32_t DisplayStartCell();
uint8_t PresetRowScan();
uint8_t HorizontalPanning();
// The pixel columns of a cell, as the sequencer's clocking mode sets them: 8 or 9.
uint8_t CellDots();

// The emulated CRT controller's own register beyond a VGA's: bits 16-23 of the
// display start, so that the display can start anywhere in a full canvas.
const uint8_t CrtcStartAddressBits16To23 = 0x1C;

// ---- hooks, supplied by the machine's clock part ----

// A read of input status register 1 (3DAh): bit 3 tells vertical retrace.
uint8_t ReadInputStatus();
// The BIOS buffer is empty and a key is wanted: must push at least one key, or end
// the program.
void WaitForKey();
// Called before the BIOS buffer is looked at, so that the provider can pass on keys
// that have arrived.
void PollKeys();
// After a video mode has been set.
void VideoModeSet(uint8_t mode);
// After every byte written to a port, once the emulated PC has taken it.
void PortWritten(uint16_t port, uint8_t value);
