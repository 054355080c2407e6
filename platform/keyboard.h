// The keyboard as the BIOS delivers it: one byte per read; an extended key gives 0
// and then its scan code.
#pragma once

#include <stdint.h>

const uint8_t KeyEnter = 13;
const uint8_t KeyEsc = 27;
const uint8_t KeySpace = 32;

const uint8_t ScanHome = 71;
const uint8_t ScanUp = 72;
const uint8_t ScanPgUp = 73;
const uint8_t ScanLeft = 75;
const uint8_t ScanRight = 77;
const uint8_t ScanEnd = 79;
const uint8_t ScanDown = 80;
const uint8_t ScanPgDn = 81;

const uint8_t KeyBackspace = 8;
const uint8_t KeyTab = 9;
const uint8_t ScanF1 = 59;
const uint8_t ScanF2 = 60;
const uint8_t ScanF3 = 61;
const uint8_t ScanCtrlLeft = 0x73;  // Ctrl with an arrow, as the BIOS gives them
const uint8_t ScanCtrlRight = 0x74;
// A mouse, where the machine has one, clicks as extended keys of its own: a click
// and a double click on the cell ClickedCell gives.
const uint8_t ScanClick = 0xF0;
const uint8_t ScanDoubleClick = 0xF1;
// The cell of the text screen (1-based) the latest click was on; 0, 0 for none.
void ClickedCell(uint8_t& column, uint8_t& row);

// Whether the machine's users know the keys of the programs of their own system
// beside DOS's (false on the PC): q leaves a picture as Esc does, and the browser
// finds, filters and sorts by keys. The machine says so before the program runs.
bool HostKeys();

// True when a key, the scan code of an extended key, or a Ctrl-Break waits.
// Never blocks.
bool KeyWaiting();

// Waits for a key and gives its byte; after a 0 the next call gives the scan code.
// After Ctrl-Break the key buffer is emptied, the screen and the start drive and
// directory are put back, "^C" and a line end are written, and the program ends
// with exit code 255.
uint8_t ReadKeyByte();
