// What each machine supplies beneath the platform layer: the BIOS and DOS calls
// themselves, one function per service, with the machine's own results.
// platform/common/ builds the services of the other platform headers on top of
// these, once for every machine, so that the rules of those services (the pending
// I/O error, extended keys, Ctrl-Break, the console's control characters, the
// drive-letter rule of ChangeDirectory) are the same code everywhere.
//
// The PC (platform/dos/) supplies all of it. Every other machine is a link of
// three parts: the emulated PC (platform/emulated/pc.h: video memory, the video
// and keyboard BIOS, the ports), a clock and keyboard (BreakRequested, PauseMs,
// ClockMs, WaitForKeyUntil, EndProgram and the emulated PC's hooks), and a DOS disk (the int 21h calls and
// the command tail). The core never includes this header.
#pragma once

#include <stdint.h>

#include "platform/bounded_text.h"
#include "platform/dos_files.h"
#include "platform/speaker.h"

// ---- Video BIOS, int 10h (rows and columns 0-based, as the BIOS counts) ----

void BiosGetCursor(uint8_t& column, uint8_t& row);  // AH=03h, page 0
void BiosSetCursor(uint8_t column, uint8_t row);    // AH=02h, page 0
uint8_t BiosAttributeAtCursor();                    // AH=08h: AH of the result
uint8_t BiosScreenColumns();                        // 40:4Ah
uint8_t BiosScreenRows();                           // 40:84h + 1 (25 in mode 3)
uint8_t BiosCellHeight();                           // 40:85h: scan lines of a text row (16 in mode 3)
// 40:89h bits 7 and 4: the scan lines a text mode set gives, as BiosSelectScanLines
// takes them.
uint8_t BiosScanLines();
// AH=12h BL=30h: the scan lines the next text mode set gives (a VGA's 200, 350 or 400).
void BiosSelectScanLines(uint8_t choice);
const uint8_t ScanLines200 = 0;
const uint8_t ScanLines350 = 1;
const uint8_t ScanLines400 = 2;
// AH=11h AL=11h, 12h or 14h, BL=0: the BIOS's own font of cellHeight (14, 8 or 16)
// lines becomes the text mode's, and the rows follow from the scan lines (50 or 43
// with 8 lines, 28 or 25 with 14). Any other height changes nothing.
void BiosLoadRomFont(uint8_t cellHeight);
// AX=1110h: count glyphs from first into font block (0 to 7) of font RAM, height
// bytes each (1 to 32), the scan lines of a row following: the text rows become
// the scan lines over height, as the BIOS counts them at 40:84h and 40:85h.
void BiosLoadUserFont(uint8_t block, uint16_t first, uint16_t count, uint8_t height, const uint8_t* bits);
// AX=1103h: the sequencer's character map select, BL as the register takes it:
// bits 0, 1 and 4 the block attribute bit 3 = 0 shows, bits 2, 3 and 5 the block
// bit 3 = 1 shows (0: block 0 for both, as every mode set leaves it).
void BiosSelectCharacterMaps(uint8_t maps);
// AX=1012h and AX=1017h: count of the DAC's 256 colour registers from first, set
// from or read into rgb (red, green, blue, 0 to 63 each).
void BiosSetDacColours(uint8_t first, uint16_t count, const uint8_t* rgb);
void BiosReadDacColours(uint8_t first, uint16_t count, uint8_t* rgb);
// AX=1002h and AX=1009h: the attribute controller's sixteen palette registers
// (the DAC register each text colour shows) and the overscan register, set or read.
const uint8_t PaletteRegisterBytes = 17;
void BiosSetPaletteRegisters(const uint8_t registers[PaletteRegisterBytes]);
void BiosReadPaletteRegisters(uint8_t registers[PaletteRegisterBytes]);
// AH=06h: scroll the window up by lines (0: blank the whole window), filling with
// blanks (20h) in attribute.
void BiosScrollUp(uint8_t lines, uint8_t attribute, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right);

// ---- Keyboard BIOS, int 16h, and Ctrl-Break ----

bool BiosKeyAvailable();  // AH=01h: a key waits in the buffer; never blocks
uint16_t BiosReadKey();   // AH=00h: waits; scan code in the high byte, character low
// True once Ctrl-Break has been pressed (int 1Bh), until the program ends.
bool BreakRequested();

// ---- the clock (ClockMs: platform/speaker.h) ----

// Waits until a key is in the BIOS buffer or ClockMs has reached ms, whichever
// comes first; at once when a key waits already.
void WaitForKeyUntil(uint32_t ms);

// ---- DOS, int 21h (drives: 0 = A:) ----

uint8_t DosCurrentDrive();           // AH=19h
void DosSelectDrive(uint8_t drive);  // AH=0Eh
// AH=47h: the current directory of drive (0 current, 1 A:) without drive and
// leading backslash, as ASCIIZ in a 64-byte buffer; 0 or DOS's error code.
uint8_t DosGetDirectory(uint8_t drive, char path[64]);
uint8_t DosChangeDirectory(const char* path);  // AH=3Bh: 0 or DOS's code
// AH=4Eh / 4Fh with the DTA at record: 0, or DOS's code (18 no more files).
uint8_t DosFindFirst(const char* pattern, uint8_t mask, DosSearchRecord& record);
uint8_t DosFindNext(DosSearchRecord& record);
// AH=36h: bytes per sector x sectors per cluster x clusters; -1 when refused.
int32_t DosDriveCapacity(uint8_t drive);
// AH=3Dh: 0 and the handle, or DOS's code.
uint8_t DosOpen(const char* name, uint8_t access, uint16_t& handle);
uint8_t DosRead(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& done);  // AH=3Fh
// AH=42h: origin 0 start, 1 current, 2 end; the new position from the start.
uint8_t DosSeek(uint16_t handle, int32_t offset, uint8_t origin, uint32_t& position);
uint8_t DosClose(uint16_t handle);  // AH=3Eh
// AH=48h: a block of paragraphs x 16 bytes of conventional memory; 0 and the
// block's segment, or DOS's code (8: not enough) and the largest block it has.
uint8_t DosAllocateMemory(uint16_t paragraphs, uint16_t& segment, uint16_t& largest);
uint8_t DosFreeMemory(uint16_t segment);  // AH=49h: 0 or DOS's code
// The XMS driver of extended memory (int 2Fh AX=4300h and 4310h, then its far
// entry), by its 2.0 calls: blocks counted in KB, up to 64 MB. Whether one is
// present (the PC keeps its entry for the calls below).
bool XmsDriverPresent();
// AH=08h: the largest free block in KB; 0 when none.
uint16_t XmsLargestFree();
// AH=09h: a block of kb KB; 0 and its handle, or the driver's error code (BL).
uint8_t XmsAllocate(uint16_t kb, uint16_t& handle);
uint8_t XmsFree(uint16_t handle);  // AH=0Ah: 0 or the driver's code
// AH=0Bh: count bytes (even) from offset from of block fromHandle to offset to of
// block toHandle; handle 0 is conventional memory, its offset segment:offset (the
// segment in the high word). 0 or the driver's code.
uint8_t XmsMove(uint32_t count, uint16_t fromHandle, uint32_t from, uint16_t toHandle, uint32_t to);
// A disk that keeps long names beside DOS's 8.3 names (the Linux file system): the
// long name of the latest match of record, or of the current directory of the
// current drive from its root ("/home/me/art"), as CP437 text to show, a stand-in
// for each character CP437 lacks. False, and nothing written, on a disk whose
// names are the 8.3 names.
bool DosMatchLongName(const DosSearchRecord& record, BoundedText<255>& name);
bool DosLongCurrentDirectory(BoundedText<255>& path);
// The long name of the latest match of record in the disk's own encoding, where
// that is not plain ASCII (see MatchOwnName); false elsewhere.
bool DosMatchOwnName(const DosSearchRecord& record, BoundedText<255>& name);
// Why the latest AH=3Dh or AH=3Bh call failed, in words, where the disk has more
// to say than its code (see DiskFailureText); false on a disk that has not.
bool DosFailureText(BoundedText<80>& text);
// The command tail of the PSP (offset 80h): up to 127 bytes, without the CR.
void DosCommandTail(BoundedText<127>& tail);

// ---- platform/common/ for the machines ----

// Ends the program after Ctrl-Break (or a Ctrl-C that DOS reports): empties the
// key buffer, puts the start back (RestoreStartState), writes "^C" and a line end,
// and ends with exit code 255.
[[noreturn]] void EndAfterBreak();
