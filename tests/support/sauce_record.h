// SAUCE records made by program, for the tests, the fuzz targets and the
// benchmarks.
#pragma once

#include <stdint.h>

#include <string>

// A 128-byte SAUCE record as the published layout has it: "SAUCE00", the title
// (35 bytes) and the author (20) padded with pad, the group (20) padded with
// blanks, the date as CCYYMMDD, and zeroes for the rest (the file size, the data
// and file types, the picture's width and height, the flags).
std::string SauceRecord(const std::string& title, const std::string& author, char pad = ' ',
                        const std::string& group = "", const std::string& date = "19960101");

// The same record of character art in the ANSi file type, as wide as columns
// (TInfo1), its TFlags asking for cells cellDots pixels wide (8 or 9; 0 for the
// display's usual), bright backgrounds for attribute bit 7, and pixels stretched
// as a 4:3 screen showed them.
std::string CharacterArtRecord(const std::string& title, uint16_t columns, uint8_t cellDots = 0, bool nonBlink = false,
                               bool stretched = false);

// A record with its type fields, width (TInfo1) and TFlags given as they are
// stored, for the rules that read them.
std::string TypedSauceRecord(const std::string& title, uint8_t dataType, uint8_t fileType, uint16_t width,
                             uint8_t flags);
