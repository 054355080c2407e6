// Drawing the emulated screen in a terminal, one changed cell at a time.

#include "terminal_screen.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>

#include "../display.h"
#include "../emulated/pc.h"
#include "cp437.h"

const uint32_t VgaColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The VGA orders its colours blue, green, red; the terminal's SGR colours red,
// green, blue.
static const uint8_t SgrColourOfVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

TerminalCell CellOf(uint8_t character, uint8_t attribute, bool blinkVisible) {
    uint8_t background = (attribute >> 4) & 7;
    bool hidden = (attribute & 0x80) && !blinkVisible;
    if (character == 0x00 || character == 0x20 || hidden) return TerminalCell{0x20, BlankForeground, background};
    return TerminalCell{Cp437ToUnicode[character], static_cast<uint8_t>(attribute & 0x0F), background};
}

void VisibleCells(TerminalCell cells[TerminalRows * TerminalColumns], uint16_t startCell, uint8_t rowScan,
                  bool blinkVisible) {
    uint16_t first = startCell;
    // The preset row scan counts scan lines 0-15 of the top row (bits 0-4).
    if ((rowScan & 0x1F) >= 8) first = static_cast<uint16_t>(first + TerminalColumns);
    for (int i = 0; i < TerminalRows * TerminalColumns; i++) {
        // The display start counts cells; the cell's bytes wrap within the 64 KB window.
        uint16_t offset = static_cast<uint16_t>((first + i) * 2);
        cells[i] = CellOf(LoadVideoByte(ColourTextSegment, offset),
                          LoadVideoByte(ColourTextSegment, static_cast<uint16_t>(offset + 1)), blinkVisible);
    }
}

void ResetTerminalScreen(TerminalScreen& screen, bool trueColour, bool utf8) {
    screen.TrueColour = trueColour;
    screen.Utf8 = utf8;
    screen.Known = false;
    screen.CursorRow = screen.CursorColumn = 0;
    screen.Foreground = screen.Background = -1;
}

static void AppendNumber(std::string& output, unsigned value) {
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (count) output += digits[--count];
}

static void AppendRgb(std::string& output, uint32_t rgb) {
    AppendNumber(output, rgb >> 16);
    output += ';';
    AppendNumber(output, (rgb >> 8) & 0xFF);
    output += ';';
    AppendNumber(output, rgb & 0xFF);
}

static void AppendUtf8(std::string& output, uint32_t point) {
    if (point < 0x80) {
        output += static_cast<char>(point);
    } else if (point < 0x800) {
        output += static_cast<char>(0xC0 | point >> 6);
        output += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        output += static_cast<char>(0xE0 | point >> 12);
        output += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        output += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// The ASCII character that stands for a glyph of CP437.
static char AsciiOf(uint32_t glyph) {
    if (glyph >= 0x20 && glyph < 0x7F) return static_cast<char>(glyph);
    for (int i = 0; i < 256; i++) {
        if (Cp437ToUnicode[i] == glyph) return Cp437ToAscii[i];
    }
    return '?';
}

bool LocaleUsesUtf8() {
    std::string before = setlocale(LC_CTYPE, nullptr);
    bool utf8;
    if (setlocale(LC_CTYPE, "")) {
        utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    } else {
        const char* name = nullptr;
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = getenv(variable);
            if (value && *value) {
                name = value;
                break;
            }
        }
        std::string lower = name ? name : "";
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        utf8 = lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
    }
    setlocale(LC_CTYPE, before.c_str());
    return utf8;
}

// Sets the colours a cell needs, leaving the foreground as it is for a blank one.
static void SetColours(TerminalScreen& screen, const TerminalCell& cell, std::string& output) {
    bool foreground = cell.Foreground != BlankForeground && cell.Foreground != screen.Foreground;
    bool background = cell.Background != screen.Background;
    if (!foreground && !background) return;
    output += "\x1b[";
    if (foreground) {
        if (screen.TrueColour) {
            output += "38;2;";
            AppendRgb(output, VgaColours[cell.Foreground]);
        } else {
            // The bright colours 8-15 are SGR 90-97.
            AppendNumber(output, (cell.Foreground < 8 ? 30 : 90) + SgrColourOfVga[cell.Foreground & 7]);
        }
        screen.Foreground = cell.Foreground;
        if (background) output += ';';
    }
    if (background) {
        if (screen.TrueColour) {
            output += "48;2;";
            AppendRgb(output, VgaColours[cell.Background]);
        } else {
            AppendNumber(output, 40 + SgrColourOfVga[cell.Background]);
        }
        screen.Background = cell.Background;
    }
    output += 'm';
}

void DrawTerminalScreen(TerminalScreen& screen, const TerminalCell cells[TerminalRows * TerminalColumns],
                        std::string& output) {
    if (!screen.Known) {
        // Default colours for the part of a larger terminal outside the 80x25.
        output += "\x1b[0m\x1b[2J";
        screen.Foreground = screen.Background = -1;
        screen.CursorRow = screen.CursorColumn = 0;
    }
    for (int row = 1; row <= TerminalRows; row++) {
        for (int column = 1; column <= TerminalColumns; column++) {
            int i = (row - 1) * TerminalColumns + column - 1;
            const TerminalCell& cell = cells[i];
            if (screen.Known && cell == screen.Shown[i]) continue;
            if (row != screen.CursorRow || column != screen.CursorColumn) {
                output += "\x1b[";
                AppendNumber(output, row);
                output += ';';
                AppendNumber(output, column);
                output += 'H';
            }
            SetColours(screen, cell, output);
            if (screen.Utf8) AppendUtf8(output, cell.Glyph);
            else output += AsciiOf(cell.Glyph);
            screen.Shown[i] = cell;
            // Without autowrap the cursor stays on the last column once it is written.
            screen.CursorRow = row;
            screen.CursorColumn = column < TerminalColumns ? column + 1 : 0;
        }
    }
    screen.Known = true;
}
