// Graphic rendition (ESC [ codes m): each code changes CurrentAttribute, from left
// to right. Reverse video is a one-time swap of the attribute, not a mode.

#include "canvas.h"
#include "commands.h"
#include "../platform/console.h"

// Codes 30-37 in the order of the PC's colour numbers: black, red, green, brown,
// blue, magenta, cyan, light grey.
static const uint8_t AnsiToPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void ReverseAttribute() {
    ClearIntensity();
    uint8_t a = CurrentAttribute;
    CurrentAttribute = (a & 0x80) | ((a & 0x07) << 4) | ((a & 0x70) >> 4);
}

static void ApplyRendition(int16_t code) {
    if (code == 0) {
        ClearIntensity();
        SetForeground(7);
        SetBackground(0);
    } else if (code == 1) {
        SetIntensity();
    } else if (code == 5) {
        CurrentAttribute |= 0x80;
    } else if (code == 7) {
        ReverseAttribute();
    } else if (code >= 30 && code <= 37) {
        CurrentAttribute = (CurrentAttribute & 0xF8) | AnsiToPcColour[code - 30];
    } else if (code >= 40 && code <= 47) {
        // 43 and 47 pass 14 and 15: only the low three bits count.
        static const uint8_t Background[8] = {0, 4, 2, 14, 1, 5, 3, 15};
        SetBackground(Background[code - 40]);
    }
}

// An empty parameter list reads as "0"; a trailing ";" adds no further code.
void SelectRendition() {
    if (ParamText.Length == 0) AssignText(ParamText, "0");
    while (ParamText.Length > 0) ApplyRendition(NextParam());
}
