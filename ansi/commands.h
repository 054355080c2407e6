// The commands of ESC [ sequences, found by their final byte in the CommandTable.
// Each works on ParamText as collected and ends the sequence.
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

void CursorUp();         // ESC [ n A
void CursorDown();       // ESC [ n B
void CursorForward();    // ESC [ n C
void CursorBack();       // ESC [ n D
void CursorPosition();   // ESC [ row ; column H, and f
void EraseScreen();      // ESC [ J
void EraseToLineEnd();   // ESC [ K
void SaveCursor();       // ESC [ s
void RestoreCursor();    // ESC [ u
void SelectRendition();  // ESC [ codes m
void ReverseAttribute();
