// The commands of ESC [ sequences, found by their final byte in the CommandTable.
// Each works on ParamText as collected; the sequence ends after it (FinalByte ends
// it, whether the byte had a command or not).
#pragma once

#include <stdint.h>

typedef void (*Command)();

// The command for a final byte, or 0 when the byte has no entry.
Command FindCommand(uint8_t finalByte);

// Takes the leading number off ParamText (and the ";" or cut digit after it).
int16_t NextParam();
// The leading number of the parameter text chars[0 .. length) as NextParam reads
// it; taken becomes the count of characters NextParam would take off with it.
int16_t ReadParam(const uint8_t* chars, uint8_t length, uint8_t& taken);

void CursorUp();          // ESC [ n A — CUU
void CursorDown();        // ESC [ n B — CUD
void CursorForward();     // ESC [ n C — CUF
void CursorBack();        // ESC [ n D — CUB
void CursorPosition();    // ESC [ row ; column H and f — CUP
void EraseScreen();       // ESC [ n J — ED
void EraseToLineEnd();    // ESC [ n K — EL
void SaveCursor();        // ESC [ s — SCOSC
void RestoreCursor();     // ESC [ u — SCORC
void SelectRendition();   // ESC [ codes m — SGR
void SelectTrueColour();  // ESC [ 0|1 ; R ; G ; B t — 24-bit background or foreground
void ReverseAttribute();  // SGR 7: foreground and background swap once
