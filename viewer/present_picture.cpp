// Presenting a loaded picture. One that fits the display stands still until Esc;
// a larger one is glided through by ScrollPicture, the frame loop that runs once
// per displayed frame until Esc: down and up by scan lines, and across a picture
// wider than the display by pixel columns, both with the same momentum, friction
// and bounce.

#include "viewer/viewer.h"

#include "ansi/interpreter.h"
#include "platform/canvas.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

ViewerState Viewer;

const uint16_t PageDownSlowRows = 5;      // within this many rows of the bottom, PgDn glides slowly
const int32_t PageUpSlowScanLines = 160;  // within ten rows of the top, PgUp glides slowly
const int8_t KeyStep = 3;                 // Up, Down, Left, Right
const int8_t PageStep = 16;               // PgUp, PgDn far from the ends
const int8_t PageStepNearEnd = 6;         // PgUp, PgDn near them
const uint8_t FramesPerFrictionStep = 3;

uint16_t ShownRows() {
    uint32_t held = Canvas.ShownBytes / (2UL * Canvas.Columns);
    if (Canvas.WholePicture && held > Canvas.RowLimit) held = Canvas.RowLimit;
    return Interpreter.MaxRow < held ? Interpreter.MaxRow : static_cast<uint16_t>(held);
}

uint32_t ScrollLimit() {
    uint16_t rows = ShownRows();
    return rows > Canvas.ViewRows ? static_cast<uint32_t>(rows - Canvas.ViewRows) * Canvas.RowScanLines : 0;
}

uint32_t PageDownLimit() {
    return static_cast<uint32_t>(ShownRows() - (Canvas.ViewRows + PageDownSlowRows)) * Canvas.RowScanLines;
}

uint32_t SidewaysLimit() {
    if (Canvas.Columns <= Canvas.ViewColumns) return 0;
    return static_cast<uint32_t>(Canvas.Columns - Canvas.ViewColumns) * Canvas.DotsPerColumn;
}

// Velocity stops at +127 and -128: holding a key never reverses the glide.
static void Accelerate(int8_t& velocity, int16_t change) {
    int16_t v = static_cast<int16_t>(velocity + change);
    if (v > 127) v = 127;
    if (v < -128) v = -128;
    velocity = static_cast<int8_t>(v);
}

// One step of friction: toward 0 by one.
static void Slow(int8_t& velocity) {
    if (velocity > 0) velocity--;
    if (velocity < 0) velocity++;
}

// At either end the position stops there and the velocity reverses, halved,
// truncating toward zero.
static void Bounce(int32_t& position, int8_t& velocity, uint32_t limit) {
    if (position > static_cast<int32_t>(limit)) {
        position = static_cast<int32_t>(limit);
        velocity = static_cast<int8_t>(-(velocity / 2));
    }
    if (position < 0) {
        position = 0;
        velocity = static_cast<int8_t>(-(velocity / 2));
    }
}

// The scan code of an extended key typed ahead, whose 0 was read before the frame
// loop, arrives in its first frame as an ordinary byte; it never toggles.
static bool ScanCodeAhead;

bool IsToggleKey(uint8_t key) { return key == KeyToggleBlink || key == KeyToggleBlinkUpper; }

bool IsMuteKey(uint8_t key) { return key == KeyToggleMute || key == KeyToggleMuteUpper; }

// The picture's music and the bell fall silent, or sound again, for the rest of the run.
void ToggleMute() { SetSpeakerMuted(!SpeakerMuted()); }

// Esc, and where the machine's users expect it, q as their programs take it.
bool IsLeaveKey(uint8_t key) { return key == KeyEsc || (HostKeys() && (key == 'q' || key == 'Q')); }

static bool IsSpeedKey(uint8_t key) { return key == KeyCycleSpeed || key == KeyCycleSpeedUpper; }

// S once the picture is all shown: it plays again from its start at the next speed.
static void AskReplay() {
    CycleSpeedAfterPlaying();
    Playback.ReplayAsked = true;
}

void ToggleBlink() {
    Viewer.BlinkShown = !Viewer.BlinkShown;
    SetBlinking(Viewer.BlinkShown);
}

void ScrollPicture() {
    for (;;) {
        SetScrollOrigin(static_cast<uint32_t>(Viewer.ScrollPosition), static_cast<uint16_t>(Viewer.SidewaysPosition));
        Viewer.ExtendedKey = 0;
        bool keyRead = KeyWaiting();
        if (keyRead) {
            Viewer.LastKey = ReadKeyByte();
            if (Viewer.LastKey == 0) Viewer.ExtendedKey = ReadKeyByte();
        }
        // Enter and Space brake in every frame until another key is read.
        if (Viewer.LastKey == KeyEnter || Viewer.LastKey == KeySpace) {
            Viewer.ScrollVelocity = 0;
            Viewer.SidewaysVelocity = 0;
        }
        if (Viewer.ExtendedKey == ScanHome) {
            Viewer.ScrollVelocity = 0;
            Viewer.ScrollPosition = 0;
        }
        if (Viewer.ExtendedKey == ScanEnd) {
            Viewer.ScrollVelocity = 0;
            Viewer.ScrollPosition = static_cast<int32_t>(ScrollLimit());
        }
        if (Viewer.ExtendedKey == ScanUp) Accelerate(Viewer.ScrollVelocity, -KeyStep);
        if (Viewer.ExtendedKey == ScanPgUp) {
            Accelerate(Viewer.ScrollVelocity,
                       Viewer.ScrollPosition > PageUpSlowScanLines ? -PageStep : -PageStepNearEnd);
        }
        if (Viewer.ExtendedKey == ScanDown) Accelerate(Viewer.ScrollVelocity, KeyStep);
        if (Viewer.ExtendedKey == ScanPgDn) {
            bool far = static_cast<uint32_t>(Viewer.ScrollPosition) < PageDownLimit();
            Accelerate(Viewer.ScrollVelocity, far ? PageStep : PageStepNearEnd);
        }
        if (SidewaysLimit() > 0) {
            if (Viewer.ExtendedKey == ScanLeft) Accelerate(Viewer.SidewaysVelocity, -KeyStep);
            if (Viewer.ExtendedKey == ScanRight) Accelerate(Viewer.SidewaysVelocity, KeyStep);
        }
        if (keyRead && IsToggleKey(Viewer.LastKey) && !ScanCodeAhead) ToggleBlink();
        if (keyRead && IsMuteKey(Viewer.LastKey) && !ScanCodeAhead) ToggleMute();
        bool leave = keyRead && IsLeaveKey(Viewer.LastKey) && !ScanCodeAhead;
        if (keyRead && IsSpeedKey(Viewer.LastKey) && !ScanCodeAhead) {
            AskReplay();
            return;
        }
        if (keyRead) ScanCodeAhead = false;

        Viewer.ScrollPosition += Viewer.ScrollVelocity;
        Viewer.SidewaysPosition += Viewer.SidewaysVelocity;
        if (++Viewer.FrictionPhase == FramesPerFrictionStep) {
            Viewer.FrictionPhase = 0;
            Slow(Viewer.ScrollVelocity);
            Slow(Viewer.SidewaysVelocity);
        }
        Bounce(Viewer.ScrollPosition, Viewer.ScrollVelocity, ScrollLimit());
        Bounce(Viewer.SidewaysPosition, Viewer.SidewaysVelocity, SidewaysLimit());
        if (Viewer.LastKey == KeyEsc || leave) return;
    }
}

// A picture that fits stands still; key bytes are read until one is Esc, the
// toggle working (the scan code after an extended key's 0 is no toggle).
static void WaitForEsc() {
    bool scanCode = false;
    for (;;) {
        uint8_t key = ReadKeyByte();
        if (key == KeyEsc) return;
        if (IsLeaveKey(key) && !scanCode) return;
        if (IsToggleKey(key) && !scanCode) ToggleBlink();
        if (IsMuteKey(key) && !scanCode) ToggleMute();
        if (IsSpeedKey(key) && !scanCode) {
            AskReplay();
            return;
        }
        scanCode = key == 0;
    }
}

void ViewPicture(TextRef name) {
    do {
        Playback.ReplayAsked = false;
        Viewer.ScrollPosition = 0;
        Viewer.ScrollVelocity = 0;
        Viewer.SidewaysPosition = 0;
        Viewer.SidewaysVelocity = 0;
        Viewer.FrictionPhase = 0;
        // A picture that played stays where its last bytes were shown.
        Playback.ViewerLoading = true;
        LoadPicture(name);
        Playback.ViewerLoading = false;
        if (static_cast<uint32_t>(Viewer.ScrollPosition) > ScrollLimit()) {
            Viewer.ScrollPosition = static_cast<int32_t>(ScrollLimit());
        }
        if (!Playback.Left) {
            // One byte only: of an extended key typed ahead just its 0; the scan code stays.
            bool typedAhead = KeyWaiting();
            Viewer.LastKey = typedAhead ? ReadKeyByte() : 0;
            Viewer.ExtendedKey = 0;
            ScanCodeAhead = typedAhead && Viewer.LastKey == 0;
            if (Interpreter.MaxRow > Canvas.ViewRows || SidewaysLimit() > 0) {
                ScrollPicture();
            } else {
                WaitForEsc();
            }
        }
        // A key typed ahead of the viewer's end never reaches the browser.
        if (!Playback.ReplayAsked && KeyWaiting()) ReadKeyByte();
        SilenceMusic();  // a tune ends with its view
        SetScrollOrigin(0);
        CloseCanvas();
        ShowAsUsual();
        // The picture plays again on a canvas as blank as the view found it.
        if (Playback.ReplayAsked) FillVideoWords(ColourTextSegment, 0, 0x0000, VideoMemoryCells);
    } while (Playback.ReplayAsked);
}
