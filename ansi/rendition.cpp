// Graphic rendition (ESC [ codes m — SGR): each code changes CurrentAttribute, from
// left to right. Reverse video is a one-time swap of the attribute, not a mode.
// Beside it, the 24-bit colours of ESC [ 0 ; R ; G ; B t (background) and
// ESC [ 1 ; R ; G ; B t (foreground) last until a code that sets that colour.

#include "ansi/commands.h"
#include "ansi/interpreter.h"
#include "platform/console.h"
#include "platform/display.h"

// Intensity off, then foreground and background swapped; blink stays.
static uint8_t Reversed(uint8_t a) {
    a &= 0xF7;
    return static_cast<uint8_t>((a & 0x80) | ((a & 0x07) << 4) | ((a & 0x70) >> 4));
}

// 0: 07h; 1: intensity on; 5: blink on; 7: reverse; 30-37: the foreground colour
// (bits 0-2); 40-47: the background colour (bits 4-6; 43 and 47 are 14 and 15 for
// the BIOS, of which only the low three bits count). Every other code changes
// nothing. Code 0 and the colour codes also end the 24-bit colours they set, and
// as the editor that wrote 24-bit colours reads its files, code 1 ends a 24-bit
// foreground and code 5 a 24-bit background.
const uint8_t Fg = EndsForeground, Bg = EndsBackground;
// clang-format off
const RenditionCode RenditionCodes[RenditionCodeCount] = {
    {0x00, 0x07, Fg | Bg}, {0xFF, 0x08, Fg}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x80, Bg},
    {0xFF, 0x00, 0}, {0xFF, 0x00, SwapsColours}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0},
    {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0},
    {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0},
    {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0},
    {0xF8, 0x00, Fg}, {0xF8, 0x04, Fg}, {0xF8, 0x02, Fg}, {0xF8, 0x06, Fg}, {0xF8, 0x01, Fg}, {0xF8, 0x05, Fg},
    {0xF8, 0x03, Fg}, {0xF8, 0x07, Fg}, {0xFF, 0x00, 0}, {0xFF, 0x00, 0},
    {0x8F, 0x00, Bg}, {0x8F, 0x40, Bg}, {0x8F, 0x20, Bg}, {0x8F, 0x60, Bg}, {0x8F, 0x10, Bg}, {0x8F, 0x50, Bg},
    {0x8F, 0x30, Bg}, {0x8F, 0x70, Bg},
};
// clang-format on

static void ApplyCode(RenditionPen& pen, uint32_t code) {
    if (code >= RenditionCodeCount) return;
    const RenditionCode& r = RenditionCodes[code];
    if (r.Effects & SwapsColours) {
        pen.Attribute = Reversed(pen.Attribute);
        uint32_t swapped = pen.Foreground;
        pen.Foreground = pen.Background;
        pen.Background = swapped;
        return;
    }
    pen.Attribute = static_cast<uint8_t>((pen.Attribute & r.Mask) | r.Bits);
    if (r.Effects & EndsForeground) pen.Foreground = 0;
    if (r.Effects & EndsBackground) pen.Background = 0;
}

// The codes are read and applied in one pass, the pen held in locals meanwhile;
// each code is read as TakeParam would read it.
void ApplyRenditions(const uint8_t* chars, uint8_t length) {
    RenditionPen pen = CurrentPen();
    uint8_t at = 0;
    do {
        int16_t code = 0;  // an empty parameter list reads as "0"
        if (length > 0) {
            uint8_t taken;
            code = ReadParam(chars + at, static_cast<uint8_t>(length - at), taken);
            at = static_cast<uint8_t>(at + taken);
        }
        if (code >= 0) ApplyCode(pen, static_cast<uint32_t>(code));  // negative codes change nothing
    } while (at < length);                                           // a trailing ";" adds no further code
    TakePen(pen);
}

void SelectRendition() { ApplyRenditions(Interpreter.CommandParameters, Interpreter.CommandParameterLength); }

const uint8_t TrueColourParameters = 4;
const int16_t TrueColourBackground = 0;
const int16_t TrueColourForeground = 1;
const int16_t LargestColourLevel = 255;

// ESC [ 0 ; R ; G ; B t and ESC [ 1 ; R ; G ; B t: a 24-bit background or
// foreground, on a canvas that keeps colours. Anything else ending in "t" (other
// parameter counts, levels above 255, the window commands of terminals) changes
// nothing; so does every one of them on a canvas without colours.
void SelectTrueColour() {
    if (!Canvas.Colours || ParameterCount() != TrueColourParameters) return;
    int16_t which = TakeParam();
    uint32_t colour = 0;
    for (uint8_t i = 0; i < 3; i++) {
        int16_t level = TakeParam();
        if (level < 0 || level > LargestColourLevel) return;
        colour = (colour << 8) | static_cast<uint32_t>(level);
    }
    if (which == TrueColourBackground) {
        Interpreter.BackgroundColour = CanvasColourSet | colour;
    } else if (which == TrueColourForeground) {
        Interpreter.ForegroundColour = CanvasColourSet | colour;
    } else {
        return;
    }
    Interpreter.ColoursInUse = true;
}

const int16_t IceColoursMode = 33;

// Every parameter of the list counts; a 33 among them switches iCE colours.
static void SwitchIceColours(bool on) {
    do {
        if (TakeParam() != IceColoursMode) continue;
        SetBlinking(!on);
        Interpreter.StreamIceColours = on ? IceRequest::ColoursOn : IceRequest::ColoursOff;
    } while (Interpreter.CommandParametersTaken < Interpreter.CommandParameterLength);
}

void SetPrivateMode() { SwitchIceColours(true); }
void ResetPrivateMode() { SwitchIceColours(false); }
