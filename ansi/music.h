// ANSI music: a tune in the manner of BASIC's PLAY, introduced by ESC [ | or
// ESC [ N (and ESC [ M where Interpreter.MusicOnM says so, since ESC [ M is also
// delete-line elsewhere) and ended by 0Eh. Its notes go to the speaker's queue of tones
// (platform/speaker.h) and play while the picture loads and shows; a tune never
// draws a cell or moves the cursor, on any canvas.
//
// Inside a tune, in either case and with spaces anywhere between:
//   A to G   a note of the current octave; # or + after it sharp, - flat; a length
//            after it (A16) for this note only; dots after it, each adding half of
//            what the one before added
//   N n      note n of the 84 (1 is octave 0's C; 0 a rest), with dots
//   P n      a rest of length n (the current length without n), with dots
//   O n      the octave, 0 to 6 (3 begins at middle C); < and > step it
//   L n      the length, 1 to 64: 1 a whole note, 4 a quarter note
//   T n      the tempo, 32 to 255 quarter notes a minute
//   MF MB    foreground, background: both play without holding the picture
//   MN ML MS each note sounds 7/8 of its length, all of it, 3/4 of it
// A number out of its range is taken as its nearest end. Any other byte ends the
// tune (what it held so far plays) and is then taken as it would be outside one.
#pragma once

#include <stdint.h>

// The tune's settings, which last from one tune of a picture to the next, and the
// command being read.
struct MusicState {
    uint8_t Octave;    // 0 to 6
    uint8_t Length;    // 1 to 64
    uint8_t Tempo;     // 32 to 255; 0 until the picture's first tune sets the defaults
    uint8_t Eighths;   // of each note's length that sounds: 7, 8 or 6
    bool Background;   // MB (MF clears it); neither holds the picture
    uint8_t Command;   // the letter being read ('A' to 'G', 'N', 'P', 'O', 'L', 'T', 'M'), or 0
    uint8_t Modifier;  // after M: its second letter; after a note: '#' or '-', or 0
    uint8_t Dots;      // after a note or rest
    bool HasNumber;
    uint16_t Number;   // its digits so far, held at 9999
    uint16_t Dropped;  // notes the full queue of tones did not take, this picture
};
// The interpreter keeps it (Interpreter.Music, ansi/interpreter.h).

// The tune's settings back to their defaults before a picture; a tune left open
// ends first.
void ResetMusic();
// True when ESC [ finalByte with no parameters introduces a tune.
bool IntroducesMusic(uint8_t finalByte);
// A tune begins after ESC [ finalByte; after M, the M is the tune's first letter
// (ESC [ M F reads as MF).
void StartMusic(uint8_t finalByte);
// One byte inside a tune. False when it is none of a tune's: the tune has ended
// and the byte is the caller's to take.
bool TakeMusicByte(uint8_t b);
// Ends the tune: the command being read plays.
void EndMusic();
