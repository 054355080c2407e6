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

// True when a key, the scan code of an extended key, or a Ctrl-Break waits.
// Never blocks.
bool KeyWaiting();

// Waits for a key and gives its byte; after a 0 the next call gives the scan code.
// After Ctrl-Break the key buffer is emptied, the screen and the start drive and
// directory are put back, "^C" and a line end are written, and the program ends
// with exit code 255.
uint8_t ReadKeyByte();
