// The picture viewer: loading a file through the interpreter, then presenting it,
// gliding through a tall picture scan line by scan line with momentum, friction and
// a bounce at both ends.
#pragma once

#include <stdint.h>

#include "../platform/bounded_text.h"

extern BoundedText<255> PieceText;  // one piece of the file being loaded
extern uint8_t LastByteRead;

extern int32_t ScrollPosition;  // scan lines from the picture's top to the display's
extern int8_t ScrollVelocity;   // scan lines added to ScrollPosition each frame
extern uint8_t FrictionPhase;   // frames since the last friction step, 0 to 2
extern uint8_t LastKey;         // the last ordinary key byte read; kept until another
extern uint8_t ExtendedKey;     // scan code of an extended key read this frame, else 0

void ViewPicture(TextRef name);
void LoadPicture(TextRef name);
void ScrollPicture();
void SetScrollOrigin(uint16_t scanLine);

// (MaxRow - 25) x 16 and (MaxRow - 30) x 16, both modulo 65536.
uint16_t ScrollLimit();
uint16_t PageDownLimit();
