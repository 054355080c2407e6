// Presenting a loaded picture. One that fits the screen stands still until Esc; a
// taller one is glided through by ScrollPicture, once per displayed frame.

#include "picture.h"

#include "../ansi/canvas.h"
#include "../platform/keyboard.h"

int32_t ScrollPosition;
int8_t ScrollVelocity;
uint8_t FrictionPhase;
uint8_t LastKey;
uint8_t ExtendedKey;

const uint16_t ScreenRows = 25;
const uint16_t ScanLinesPerRow = 16;

uint16_t ScrollLimit() { return static_cast<uint16_t>((MaxRow - ScreenRows) * ScanLinesPerRow); }

uint16_t PageDownLimit() { return static_cast<uint16_t>((MaxRow - 30) * ScanLinesPerRow); }

// Velocity stops at +127 and -128: holding a key never reverses the glide.
static void Accelerate(int16_t change) {
    int16_t velocity = static_cast<int16_t>(ScrollVelocity + change);
    if (velocity > 127) velocity = 127;
    if (velocity < -128) velocity = -128;
    ScrollVelocity = static_cast<int8_t>(velocity);
}

// A bounce reverses and halves the velocity, truncating toward zero.
static void Bounce() { ScrollVelocity = static_cast<int8_t>(-(ScrollVelocity / 2)); }

void ScrollPicture() {
    for (;;) {
        SetScrollOrigin(static_cast<uint16_t>(ScrollPosition));
        ExtendedKey = 0;
        if (KeyWaiting()) {
            LastKey = ReadKeyByte();
            if (LastKey == 0) ExtendedKey = ReadKeyByte();
        }
        // Enter and Space brake in every frame until another key is read.
        if (LastKey == KeyEnter) ScrollVelocity = 0;
        if (LastKey == KeySpace) ScrollVelocity = 0;
        if (ExtendedKey == ScanHome) {
            ScrollVelocity = 0;
            ScrollPosition = 0;
        }
        if (ExtendedKey == ScanEnd) {
            ScrollVelocity = 0;
            ScrollPosition = ScrollLimit();
        }
        if (ExtendedKey == ScanUp) Accelerate(-3);
        if (ExtendedKey == ScanPgUp) Accelerate(ScrollPosition > 160 ? -16 : -6);
        if (ExtendedKey == ScanDown) Accelerate(3);
        if (ExtendedKey == ScanPgDn) Accelerate(ScrollPosition < PageDownLimit() ? 16 : 6);

        ScrollPosition += ScrollVelocity;
        if (++FrictionPhase == 3) {
            FrictionPhase = 0;
            if (ScrollVelocity > 0) ScrollVelocity--;
            if (ScrollVelocity < 0) ScrollVelocity++;
        }
        if (ScrollPosition > ScrollLimit()) {
            ScrollPosition = ScrollLimit();
            Bounce();
        }
        if (ScrollPosition < 0) {
            ScrollPosition = 0;
            Bounce();
        }
        if (LastKey == KeyEsc) return;
    }
}

void ViewPicture(TextRef name) {
    LoadPicture(name);
    ScrollPosition = 0;
    ScrollVelocity = 0;
    FrictionPhase = 0;
    // One byte only: of an extended key typed ahead just its 0; the scan code stays.
    LastKey = KeyWaiting() ? ReadKeyByte() : 0;
    ExtendedKey = 0;
    if (MaxRow > ScreenRows) {
        ScrollPicture();
    } else {
        while (ReadKeyByte() != KeyEsc) {
        }
    }
    // A key typed ahead of the viewer's end never reaches the browser.
    if (KeyWaiting()) ReadKeyByte();
    SetScrollOrigin(0);
}
