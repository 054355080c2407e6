// A picture loaded by the system's own LoadPicture, from the system as it starts,
// and what drift-render needs of it afterwards: the canvas's cells and colours, its
// size, and what the picture's SAUCE record asks of the display.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/emulated/pc.h"

struct LoadedPicture {
    bool Vga;                 // on the VGA's canvas: 64 KB of video memory, 80 columns, wrapping
    const uint8_t* Cells;     // on the VGA's, its 64 KB; else Rows x Columns cells, row after row
    const uint32_t* Colours;  // the colour pairs beside the cells; null when no cell has a 24-bit colour
    uint32_t HeldBytes;       // bytes of Cells
    uint32_t Columns;         // cells to a row
    // The picture's height: MaxRow on the VGA's canvas; on the full canvas the rows
    // it holds (up to its row limit) and, of a picture that ended before it, up to
    // the last one a cell was stored in (never the blank rows the cursor alone
    // moved to, as a last line end after a full row makes), at least 1.
    uint32_t Rows;
    uint8_t RecordedCellWidth;  // 8 or 9 pixels a cell as the record asks, 0 when it asks for neither
    bool NonBlink;        // iCE colours, as the record or the picture asks: attribute bit 7 brightens the background
    std::string Format;   // the format it was read in: "ANSI", "XBin"...
    std::string Font;     // the font it is drawn in, as the dump names it
    std::string Notice;   // a file drift does not draw, one not what its header says, or what a cut left out: why
    bool NoticeOnly;      // nothing of the picture was drawn but that notice
    bool Ansimation;      // its record names it an ANSiMation
    uint16_t ScreenRows;  // an ANSiMation's screen: the record's height, 1 to 255, else 25
    uint32_t TextBytes;   // of the file before its record and comment block
    // The font and colours the picture asked for (Pc.Look as its load left it);
    // null where it asked for the VGA's own.
    std::shared_ptr<const PictureLookState> Look;
    // The cells and colours kept apart from the machine's canvas, once KeepApart made a copy.
    std::vector<uint8_t> CellCopy;
    std::vector<uint32_t> ColourCopy;
};

// The input, open for reading and known to be a regular file; -1 and the reason
// otherwise.
int OpenInput(const char* path, std::string& reason);
// The paths given, each archive among them replaced by the paths of its files
// (PACK.ZIP/ART/TIDES.ANS), which OpenInput reads from memory.
std::vector<std::string> WithArchiveMembers(const std::vector<std::string>& paths);
// The order the inputs are read fastest in, as indices: the members of an archive
// by where they lie in it (one pass over it, from its first member's place among
// the inputs), every other input where it stands.
std::vector<size_t> ReadingOrder(const std::vector<std::string>& inputs);

// Loads the picture of the open file fd, from the system as it starts, on the VGA's
// canvas (all 64 KB of video memory held) or on the full canvas. The picture
// points into the machine's canvas, which the next load changes. The system's
// state is global: pictures are loaded one at a time, on one thread.
// The file's name (its path will do) gives the extension, by which a format is
// chosen where the file's record and magic leave it open.
void LoadPictureFile(int fd, const char* name, bool vga, LoadedPicture& picture);

// Copies the picture's cells and colours out of the machine's canvas.
void KeepApart(LoadedPicture& picture);

// Whether the picture is on the canvas asked for: without the memory for a full
// canvas, LoadPicture draws on the VGA's, a different picture; false and why in
// reason then.
bool OnCanvasAsked(bool vga, const LoadedPicture& picture, std::string& reason);
