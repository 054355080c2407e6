// Graphic rendition (ESC [ codes m — SGR): each code changes CurrentAttribute, from
// left to right. Reverse video is a one-time swap of the attribute, not a mode.
// Beside it, the 24-bit colours of ESC [ 0 ; R ; G ; B t (background) and
// ESC [ 1 ; R ; G ; B t (foreground) last until a code that sets that colour.

#include "canvas.h"
#include "commands.h"
#include "../platform/console.h"

void ReverseAttribute() {
    ClearIntensity();
    uint8_t a = CurrentAttribute;
    CurrentAttribute = (a & 0x80) | ((a & 0x07) << 4) | ((a & 0x70) >> 4);
    uint32_t foreground = ForegroundColour;
    ForegroundColour = BackgroundColour;
    BackgroundColour = foreground;
}

// Codes 0 to 47 as a mask and bits: attribute := (attribute and mask) or bits.
// 0: 07h; 1: intensity on; 5: blink on; 30-37: the foreground colour (bits 0-2);
// 40-47: the background colour (bits 4-6; 43 and 47 are 14 and 15 for the BIOS,
// of which only the low three bits count). Every other code changes nothing.
struct RenditionCode {
    uint8_t Mask;
    uint8_t Bits;
};

static const RenditionCode RenditionCodes[48] = {
    {0x00, 0x07}, {0xFF, 0x08}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x80}, {0xFF, 0x00}, {0xFF, 0x00},
    {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00},
    {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00},
    {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xFF, 0x00}, {0xF8, 0x00}, {0xF8, 0x04},
    {0xF8, 0x02}, {0xF8, 0x06}, {0xF8, 0x01}, {0xF8, 0x05}, {0xF8, 0x03}, {0xF8, 0x07}, {0xFF, 0x00}, {0xFF, 0x00},
    {0x8F, 0x00}, {0x8F, 0x40}, {0x8F, 0x20}, {0x8F, 0x60}, {0x8F, 0x10}, {0x8F, 0x50}, {0x8F, 0x30}, {0x8F, 0x70},
};

const int16_t FirstForegroundCode = 30;
const int16_t FirstBackgroundCode = 40;

// Code 0 and the colour codes also end the 24-bit colours they set.
static void ApplyRendition(int16_t code) {
    if (code == 7) {
        ReverseAttribute();
    } else if (code >= 0 && code < 48) {
        CurrentAttribute = (CurrentAttribute & RenditionCodes[code].Mask) | RenditionCodes[code].Bits;
        if (code == 0 || code >= FirstBackgroundCode) BackgroundColour = 0;
        if (code == 0 || (code >= FirstForegroundCode && code < FirstForegroundCode + 8)) ForegroundColour = 0;
    }
}

// An empty parameter list reads as "0"; a trailing ";" adds no further code. The
// codes are read in one pass, as repeated NextParam calls would take them off.
void SelectRendition() {
    if (ParamText.Length == 0) AssignText(ParamText, "0");
    uint8_t at = 0;
    while (at < ParamText.Length) {
        uint8_t taken;
        ApplyRendition(ReadParam(ParamText.Chars + at, ParamText.Length - at, taken));
        at += taken;
    }
    ParamText.Length = 0;
}

const uint8_t TrueColourParameters = 4;
const int16_t TrueColourBackground = 0;
const int16_t TrueColourForeground = 1;
const int16_t LargestColourLevel = 255;

// ESC [ 0 ; R ; G ; B t and ESC [ 1 ; R ; G ; B t: a 24-bit background or
// foreground, on a canvas that keeps colours. Anything else ending in "t" (other
// parameter counts, levels above 255, the window commands of terminals) changes
// nothing; so does every one of them on a canvas without colours.
void SelectTrueColour() {
    uint8_t parameters = 1;
    for (uint8_t i = 0; i < ParamText.Length; i++) parameters += ParamText.Chars[i] == ';';
    if (!Canvas.Colours || parameters != TrueColourParameters) return;
    int16_t which = NextParam();
    uint32_t colour = 0;
    for (uint8_t i = 0; i < 3; i++) {
        int16_t level = NextParam();
        if (level < 0 || level > LargestColourLevel) return;
        colour = (colour << 8) | static_cast<uint32_t>(level);
    }
    if (which == TrueColourBackground) {
        BackgroundColour = CanvasColourSet | colour;
    } else if (which == TrueColourForeground) {
        ForegroundColour = CanvasColourSet | colour;
    } else {
        return;
    }
    ColoursInUse = true;
}
