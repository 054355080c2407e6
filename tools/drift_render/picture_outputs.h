// What drift-render makes of a loaded picture: a PNG of the whole picture, a
// thumbnail of its first screen, or a dump of its cells. Each is a function of the
// picture and the font alone, so any thread may make it.
#pragma once

#include <stdio.h>

#include <string>

#include "platform/vga_text/vga_font.h"
#include "tools/drift_render/loaded_picture.h"

// The largest thumbnail size taken, in pixels: above the largest size file
// managers ask for (1024), and a picture's first screen is smaller anyway.
const int MaxThumbnailSize = 4096;

// What the command line asks drift-render for.
struct RenderRequest {
    bool Vga;           // the VGA's canvas, as DRIFT.EXE draws on a VGA
    bool Dump;          // the cells, not a PNG
    int ThumbnailSize;  // a thumbnail of at most this many pixels a side; 0: the whole picture
    int CellWidth;      // 8 or 9 pixels a cell; 0: as the picture's record asks
    // An animated PNG (animated_png.h): the picture as it arrives at BitsPerSecond
    // (0: none), FramesPerSecond frames a second; or its blink as a loop.
    uint32_t BitsPerSecond;
    int FramesPerSecond;
    bool Blink;
};

// The font and colours a picture is drawn in: those its look asks for, in the
// cell width of the VGA font given.
struct PictureLook {
    const VgaFont* Font;
    uint32_t Colours[16];
    bool OwnColours;
};
PictureLook LookOf(const LoadedPicture& picture, const VgaFont& vgaFont);

// The rows a PNG of the picture shows: the picture's own; on the VGA's canvas at
// least one screen, as DRIFT.EXE shows it.
uint32_t PngRows(const LoadedPicture& picture);

// The pixel columns of the picture's cells: asked (8 or 9) when given, else what
// its record asks, else 8.
int CellWidthOf(const LoadedPicture& picture, int asked);

// The dump's first line: "drift-render dump: columns: W, rows: N", or on the
// VGA's canvas "drift-render dump: video memory, rows: N".
std::string DumpFirstLine(const LoadedPicture& picture);

// The dump: its first line, then the cells as the canvas holds them: on the VGA's
// canvas its 64 KB of video memory, on the full canvas Rows x Columns cells
// (character, attribute), one row after another.
bool WritePictureDump(const LoadedPicture& picture, FILE* file, std::string& error);

// Every row (at least the 25 of one screen), each cell a glyph of the picture's
// font (the VGA font given, or the font its look asks for in cells as wide) in its
// palette's colours or its own 24-bit colours, blinking cells in their visible
// phase, or with iCE colours a bright background instead.
bool WritePicturePng(const LoadedPicture& picture, const VgaFont& vgaFont, FILE* file, std::string& error);

// The first screen (25 rows, the whole width) scaled down by area so that neither
// side exceeds size pixels; never enlarged.
bool WritePictureThumbnail(const LoadedPicture& picture, const VgaFont& vgaFont, int size, FILE* file,
                           std::string& error);

// The VGA font for cells of cellWidth pixels, made from the built-in tables at its
// first use; null, and why in error, when it cannot be. Called on one thread; the
// fonts it gives may then be used on any.
const VgaFont* VgaFontFor(int cellWidth, std::string& error);

// The output the request asks for, written to file; font is the one for the
// picture's cells (unused by a dump). Each writer gives false and one line saying
// why in error when it fails, and leaves the file to its opener.
bool WriteRequested(const LoadedPicture& picture, const RenderRequest& request, const VgaFont* font, FILE* file,
                    std::string& error);

// What drift-render says of an output: "rows: N", and for a dump of the full
// canvas "columns: W" before it, one line each.
std::string PictureReport(const LoadedPicture& picture, bool dump);

// Frees the buffers the calling thread keeps for its next picture; a worker
// calls it before it ends.
void ReleaseThreadBuffers();
