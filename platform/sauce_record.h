// The SAUCE record: the 128-byte trailer of the published SAUCE layout that ANSI
// art files end with, recognised by its first five bytes "SAUCE". A block of
// comment lines may stand in front of it: "COMNT", then 64 bytes a line. Offsets
// count from the record's first byte; numbers are little-endian.
#pragma once

#include <stdint.h>

const uint8_t SauceRecordBytes = 128;
const uint8_t SauceTitleOffset = 7;  // 35 bytes
const uint8_t SauceTitleLength = 35;
const uint8_t SauceAuthorOffset = 42;  // 20 bytes
const uint8_t SauceAuthorLength = 20;
const uint8_t SauceGroupOffset = 62;  // 20 bytes
const uint8_t SauceGroupLength = 20;
const uint8_t SauceDateOffset = 82;  // 8 bytes, CCYYMMDD
const uint8_t SauceDateLength = 8;
const uint8_t SauceDataTypeOffset = 94;   // 1: character art
const uint8_t SauceFileTypeOffset = 95;   // of character art: 0 ASCII, 1 ANSi, 2 ANSiMation, ...
const uint8_t SauceWidthOffset = 96;      // of character art (TInfo1): columns, 16 bits
const uint8_t SauceHeightOffset = 98;     // of character art (TInfo2): rows, 16 bits
const uint8_t SauceCommentsOffset = 104;  // lines in the comment block before the record
const uint8_t SauceFlagsOffset = 105;     // of character art (TFlags): how it is shown

const uint8_t SauceTypeInfoTextOffset = 106;  // TInfoS: of character art and BinaryText, the font's name,
const uint8_t SauceTypeInfoTextLength = 22;   //   NUL-padded

// Data types (DataType) and the file types (FileType) that name a format.
const uint8_t SauceCharacterData = 1;
const uint8_t SauceBitmapData = 2;      // GIF, PCX, PNG, JPEG...: no text art
const uint8_t SauceVectorData = 3;      // DXF, DWG...
const uint8_t SauceAudioData = 4;       // MOD, S3M, WAV...
const uint8_t SauceBinaryTextData = 5;  // its FileType is half the width
const uint8_t SauceXBinData = 6;
const uint8_t SauceArchiveData = 7;  // ZIP, ARJ, RAR...
const uint8_t SauceExecutableData = 8;
const uint8_t SauceAnsimationFileType = 2;  // of character art: an animation of cursor moves
const uint8_t SauceLastTextFileType = 2;    // ASCII, ANSi and ANSiMation are text drift draws
const uint8_t SauceRipScriptFileType = 3;   // of character art: RIPscrip vector graphics
const uint8_t SaucePcBoardFileType = 4;
const uint8_t SauceTundraDrawFileType = 8;

const uint8_t SauceCommentIdBytes = 5;  // "COMNT"
const uint8_t SauceCommentLineBytes = 64;

// TFlags of character art.
const uint8_t SauceNonBlink = 0x01;           // bit 0: attribute bit 7 brightens the background (iCE colours)
const uint8_t SauceLetterSpacingMask = 0x06;  // bits 1-2:
const uint8_t SauceLetterSpacing8 = 0x02;     //   01: 8-pixel cells
const uint8_t SauceLetterSpacing9 = 0x04;     //   10: 9-pixel cells; 00 and 11: the display's usual
const uint8_t SauceAspectMask = 0x18;         // bits 3-4:
const uint8_t SauceAspectStretch = 0x08;      //   01: as a 4:3 screen showed it; 10 and 00: square pixels

inline bool IsSauceRecord(const uint8_t* record) {
    return record[0] == 'S' && record[1] == 'A' && record[2] == 'U' && record[3] == 'C' && record[4] == 'E';
}

inline bool IsSauceCommentBlock(const uint8_t* block) {
    return block[0] == 'C' && block[1] == 'O' && block[2] == 'M' && block[3] == 'N' && block[4] == 'T';
}
