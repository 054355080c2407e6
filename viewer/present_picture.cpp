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
#include "platform/sauce_record.h"
#include "viewer/text_reader.h"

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

static void EndView(ViewEnd ending) {
    Viewer.Ending = ending;
    Viewer.EndingSet = true;
}

// A record's text field without the blanks and zero bytes padding it.
template <uint8_t N>
static void AppendField(BoundedText<N>& text, const uint8_t* field, uint8_t length) {
    while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == 0)) length--;
    AppendText(text, TextRef(field, length));
}

// The status line for the view with row on top: "NAME  Title by Author  row 12 of
// 120", the name, title and author cut where the row and the speed need the room.
static void ComposeStatus(BoundedText<80>& line, uint16_t row) {
    BoundedText<40> place;
    AssignText(place, "  row ");
    AppendDecimal(place, row);
    AppendText(place, " of ");
    AppendDecimal(place, ShownRows());
    uint32_t speed = PlaybackBitsPerSecond();
    if (speed != 0) {
        AppendText(place, "  ");
        AppendDecimal(place, speed);
        AppendText(place, " bps");
    }
    AssignText(line, " ");
    AppendText(line, Viewer.ViewedName);
    if (Reader.PictureHasRecord) {
        AppendText(line, "  ");
        AppendField(line, Reader.PictureRecord + SauceTitleOffset, SauceTitleLength);
        AppendText(line, " by ");
        AppendField(line, Reader.PictureRecord + SauceAuthorOffset, SauceAuthorLength);
    }
    uint8_t room = static_cast<uint8_t>(sizeof line.Chars - place.Length);
    if (line.Length > room) line.Length = room;
    AppendText(line, place);
}

void UpdateViewStatus() {
    uint16_t row = Viewer.StatusShown ? static_cast<uint16_t>(Viewer.ScrollPosition / Canvas.RowScanLines + 1) : 0;
    uint32_t speed = row != 0 ? PlaybackBitsPerSecond() : 0;
    if (row == Viewer.StatusRow && speed == Viewer.StatusSpeed) return;
    Viewer.StatusRow = row;
    Viewer.StatusSpeed = speed;
    BoundedText<80> line;
    line.Length = 0;
    if (row != 0) ComposeStatus(line, row);
    ShowViewStatus(line, StatusAttribute);
}

// The keys of a view besides gliding, in a frame or in the wait of a picture that
// fits: true when the key was one of them.
bool TakeViewKey(uint8_t key, uint8_t scanCode) {
    if (key == KeyNextPicture || (key == 0 && scanCode == ScanCtrlRight)) {
        EndView(ViewEnd::Next);
    } else if (key == KeyPreviousPicture || (key == 0 && scanCode == ScanCtrlLeft)) {
        EndView(ViewEnd::Previous);
    } else if (key == 0 && scanCode == ScanF2) {
        EndView(ViewEnd::Record);
    } else if (key == KeySlideshow || key == KeySlideshowUpper) {
        Viewer.SlideshowOn = !Viewer.SlideshowOn;
        Viewer.SlideFrames = 0;
    } else if (key == KeyTab) {
        Viewer.StatusShown = !Viewer.StatusShown;
    } else {
        return false;
    }
    return true;
}

// Whether a key glides or stops the view (and so stops the slideshow).
static bool IsGlideKey(uint8_t key, uint8_t scanCode) {
    if (key == KeyEnter || key == KeySpace) return true;
    if (key != 0) return false;
    return scanCode == ScanHome || scanCode == ScanEnd || scanCode == ScanUp || scanCode == ScanDown ||
           scanCode == ScanPgUp || scanCode == ScanPgDn || scanCode == ScanLeft || scanCode == ScanRight;
}

// One frame of the slideshow: the view moves down at its steady speed; at the
// bottom (at once for a picture that fits) it holds, and then the view ends.
static void SlideshowFrame() {
    uint32_t limit = ScrollLimit();
    if (static_cast<uint32_t>(Viewer.ScrollPosition) < limit) {
        Viewer.SlideCarry = static_cast<uint16_t>(Viewer.SlideCarry + Canvas.RowScanLines * SlideshowRowsPerSecond);
        Viewer.ScrollPosition += Viewer.SlideCarry / FramesPerSecond;
        Viewer.SlideCarry = static_cast<uint16_t>(Viewer.SlideCarry % FramesPerSecond);
        if (static_cast<uint32_t>(Viewer.ScrollPosition) > limit) Viewer.ScrollPosition = static_cast<int32_t>(limit);
        Viewer.SlideFrames = 0;
        return;
    }
    uint16_t hold =
        static_cast<uint16_t>((limit > 0 ? SlideshowBottomSeconds : SlideshowStillSeconds) * FramesPerSecond);
    if (++Viewer.SlideFrames >= hold) EndView(ViewEnd::Next);
}

void ScrollPicture() {
    for (;;) {
        SetScrollOrigin(static_cast<uint32_t>(Viewer.ScrollPosition), static_cast<uint16_t>(Viewer.SidewaysPosition));
        UpdateViewStatus();
        Viewer.ExtendedKey = 0;
        bool keyRead = KeyWaiting();
        if (keyRead) {
            Viewer.LastKey = ReadKeyByte();
            if (Viewer.LastKey == 0) Viewer.ExtendedKey = ReadKeyByte();
        }
        bool ownKey = keyRead && !ScanCodeAhead;
        if (ownKey && IsGlideKey(Viewer.LastKey, Viewer.ExtendedKey)) Viewer.SlideshowOn = false;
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
        if (ownKey && IsToggleKey(Viewer.LastKey)) ToggleBlink();
        if (ownKey && IsMuteKey(Viewer.LastKey)) ToggleMute();
        if (ownKey && IsSpeedKey(Viewer.LastKey)) {
            AskReplay();
            return;
        }
        if (ownKey) TakeViewKey(Viewer.LastKey, Viewer.ExtendedKey);
        bool leave = ownKey && IsLeaveKey(Viewer.LastKey);
        if (keyRead) ScanCodeAhead = false;

        if (Viewer.SlideshowOn) SlideshowFrame();
        Viewer.ScrollPosition += Viewer.ScrollVelocity;
        Viewer.SidewaysPosition += Viewer.SidewaysVelocity;
        if (++Viewer.FrictionPhase == FramesPerFrictionStep) {
            Viewer.FrictionPhase = 0;
            Slow(Viewer.ScrollVelocity);
            Slow(Viewer.SidewaysVelocity);
        }
        Bounce(Viewer.ScrollPosition, Viewer.ScrollVelocity, ScrollLimit());
        Bounce(Viewer.SidewaysPosition, Viewer.SidewaysVelocity, SidewaysLimit());
        if (Viewer.LastKey == KeyEsc || leave) EndView(ViewEnd::Leave);
        if (Viewer.EndingSet) return;
    }
}

// A picture that fits stands still; key bytes are read until one ends the view or
// starts the slideshow, the toggles working (the scan code after an extended key's
// 0 is no key of its own).
static void WaitForKeys() {
    bool scanCode = ScanCodeAhead;
    ScanCodeAhead = false;
    for (;;) {
        UpdateViewStatus();
        uint8_t key = ReadKeyByte();
        if (key == KeyEsc || (IsLeaveKey(key) && !scanCode)) {
            EndView(ViewEnd::Leave);
            return;
        }
        if (scanCode) {
            TakeViewKey(0, key);
        } else {
            if (IsToggleKey(key)) ToggleBlink();
            if (IsMuteKey(key)) ToggleMute();
            if (IsSpeedKey(key)) {
                AskReplay();
                return;
            }
            TakeViewKey(key, 0);
        }
        if (Viewer.EndingSet || Viewer.SlideshowOn) return;
        scanCode = key == 0 && !scanCode;
    }
}

ViewEnd ViewPicture(TextRef name, bool resume) {
    do {
        Playback.ReplayAsked = false;
        // After the record screen the same picture keeps its place (the frame
        // loop's bounds hold it); a picture that played stays where its last bytes
        // were shown.
        if (!resume) {
            Viewer.ScrollPosition = 0;
            Viewer.SidewaysPosition = 0;
        }
        resume = false;
        Viewer.ScrollVelocity = 0;
        Viewer.SidewaysVelocity = 0;
        Viewer.FrictionPhase = 0;
        Viewer.EndingSet = false;
        Viewer.SlideFrames = 0;
        Viewer.SlideCarry = 0;
        Viewer.StatusRow = 0;
        Viewer.StatusSpeed = 0;
        NamePictureShown(Viewer.ViewedName, "");
        Playback.ViewerLoading = true;
        LoadPicture(name);
        Playback.ViewerLoading = false;
        if (EndsOnErasedScreen()) LoadLastFrame(name);
        ShowLoadedCanvas();
        TextRef title(Reader.PictureRecord + SauceTitleOffset, Reader.PictureHasRecord ? SauceTitleLength : 0);
        NamePictureShown(Viewer.ViewedName, title);
        if (static_cast<uint32_t>(Viewer.ScrollPosition) > ScrollLimit()) {
            Viewer.ScrollPosition = static_cast<int32_t>(ScrollLimit());
        }
        if (Playback.Left) {
            if (!Viewer.EndingSet) EndView(ViewEnd::Leave);
        } else {
            // One byte only: of an extended key typed ahead just its 0; the scan code stays.
            bool typedAhead = KeyWaiting();
            Viewer.LastKey = typedAhead ? ReadKeyByte() : 0;
            Viewer.ExtendedKey = 0;
            ScanCodeAhead = typedAhead && Viewer.LastKey == 0;
        }
        while (!Viewer.EndingSet && !Playback.ReplayAsked) {
            if (Viewer.SlideshowOn || Interpreter.MaxRow > Canvas.ViewRows || SidewaysLimit() > 0) {
                ScrollPicture();
            } else {
                WaitForKeys();
            }
        }
        if (Viewer.StatusRow != 0) ShowViewStatus("", StatusAttribute);
        // A key typed ahead of the viewer's end never reaches the browser.
        if (!Playback.ReplayAsked && KeyWaiting()) ReadKeyByte();
        SilenceMusic();  // a tune ends with its view
        SetScrollOrigin(0);
        CloseCanvas();
        ShowAsUsual();
        // The picture plays again on a canvas as blank as the view found it.
        if (Playback.ReplayAsked) FillVideoWords(ColourTextSegment, 0, 0x0000, VideoMemoryCells);
    } while (Playback.ReplayAsked);
    NamePictureShown("", "");
    return Viewer.Ending;
}
