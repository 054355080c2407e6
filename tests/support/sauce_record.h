// SAUCE records made by program, for the tests, the fuzz targets and the
// benchmarks.
#pragma once

#include <string>

// A 128-byte SAUCE record as the published layout has it: "SAUCE00", the title
// (35 bytes) and the author (20) padded with pad, the group (20) padded with
// blanks, the date as CCYYMMDD, and zeroes for the rest (the file size, the data
// and file types, the picture's width and height, the flags).
std::string SauceRecord(const std::string& title, const std::string& author, char pad = ' ',
                        const std::string& group = "", const std::string& date = "19960101");
