// Playback: ANSI text shown as it arrived over a modem. The bytes due by now are
// counted from the clock's time since the playback began (or since its speed last
// changed, or since it resumed), so the mean is exact whatever the frames and the
// clock's steps; between frames every due byte is fed at once. The loader hands its
// pieces here (FeedArriving): as fast as loading goes they go straight to the
// interpreter, while playing they go in the parts the clock allows, which draws
// the same picture, the interpreter carrying its state from one fed text to the
// next.

#include "viewer/viewer.h"

#include "ansi/interpreter.h"
#include "platform/canvas.h"
#include "platform/control_bytes.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/speaker.h"
#include "viewer/text_reader.h"

PlaybackState Playback;

// At most this long between two frames while due bytes are fed, so that keys and
// the screen keep up on a machine slower than the speed.
const uint32_t LongestFeedMs = 60;

uint32_t PlaybackBitsPerSecond() { return Playback.Playing ? Playback.PlayingSpeed : 0; }

uint32_t NextPlaybackSpeed(uint32_t bitsPerSecond) {
    for (uint8_t i = 0; i < PlaybackSpeedCount; i++) {
        if (PlaybackSpeeds[i] > bitsPerSecond) return PlaybackSpeeds[i];
    }
    return 0;
}

bool IsAnsimation() { return RecordedAnsimation() || Interpreter.ScreenReturns != 0; }

// Bytes due at the clock's time: a byte is shown once its ten bit times have
// passed. Milliseconds split into seconds and the rest keep it within 32 bits.
static uint32_t BytesDue() {
    uint32_t elapsed = ClockMs() - Playback.AnchorMs;
    uint32_t bytesPerSecond = Playback.PlayingSpeed / BitsPerByte;
    return Playback.AnchorBytes + (elapsed / 1000) * bytesPerSecond + (elapsed % 1000) * bytesPerSecond / 1000;
}

// From now on bytes arrive at bitsPerSecond, counted from those shown; 0 shows the
// rest as fast as loading goes.
static void PlayAt(uint32_t bitsPerSecond) {
    Playback.PlayingSpeed = bitsPerSecond;
    Playback.Playing = bitsPerSecond != 0;
    Playback.AnchorMs = ClockMs();
    Playback.AnchorBytes = Playback.ArrivedBytes;
}

// The top of the view on the rows where the cursor is: moved only as far as it
// takes to keep the cursor's row in sight, within the rows the canvas can show.
static void FollowCursor() {
    int32_t row = Interpreter.CursorRow < 1 ? 1 : Interpreter.CursorRow;
    int32_t top = Viewer.ScrollPosition / Canvas.RowScanLines;
    if (row > top + Canvas.ViewRows) top = row - Canvas.ViewRows;
    if (row <= top) top = row - 1;
    int32_t held = static_cast<int32_t>(Canvas.ShownBytes / (2UL * Canvas.Columns));
    if (Canvas.WholePicture && held > Canvas.RowLimit) held = Canvas.RowLimit;
    if (top > held - Canvas.ViewRows) top = held - Canvas.ViewRows;
    if (top < 0) top = 0;
    Viewer.ScrollPosition = top * Canvas.RowScanLines;
}

static void TakePlaybackKey(uint8_t key) {
    if (key == 0) {
        TakeViewKey(0, ReadKeyByte());  // the glide's keys wait for the glide
    } else if (IsLeaveKey(key)) {
        Playback.Playing = false;
        Playback.Left = true;
    } else if (key == KeyEnter) {
        Playback.Playing = false;
    } else if (key == KeySpace) {
        Playback.Paused = !Playback.Paused;
        if (!Playback.Paused) PlayAt(Playback.PlayingSpeed);
    } else if (key == KeyCycleSpeed || key == KeyCycleSpeedUpper) {
        Playback.Speed = NextPlaybackSpeed(Playback.PlayingSpeed);
        PlayAt(Playback.Speed);
    } else if (IsToggleKey(key)) {
        ToggleBlink();
    } else if (IsMuteKey(key)) {
        ToggleMute();
    } else {
        TakeViewKey(key, 0);
    }
    // Next, previous or the record: the view ends where the picture is.
    if (Viewer.EndingSet) {
        Playback.Playing = false;
        Playback.Left = true;
    }
}

// One frame of the playback: the view on the cursor, in step with the retrace,
// and a key.
static void PlayFrame() {
    FollowCursor();
    SetScrollOrigin(static_cast<uint32_t>(Viewer.ScrollPosition));
    UpdateViewStatus();
    Playback.FrameMs = ClockMs();
    if (KeyWaiting()) TakePlaybackKey(ReadKeyByte());
}

void StartPlayback() {
    if (!Playback.SpeedTaken) Playback.Speed = StartState.BitsPerSecond;
    Playback.SpeedTaken = true;
    Playback.Paused = false;
    Playback.Left = false;
    Playback.ArrivedBytes = 0;
    uint32_t speed = Playback.ViewerLoading ? Playback.Speed : 0;
    Playback.AnsimationNoticed = !Playback.ViewerLoading;
    if (speed == 0 && Playback.ViewerLoading && RecordedAnsimation()) {
        speed = AnsimationBitsPerSecond;
        Playback.AnsimationNoticed = true;
    }
    PlayAt(speed);
    Playback.FrameMs = Playback.AnchorMs;
}

static void FeedPlayed(TextRef text);

// Whether the text, from its byte at from on, holds a cell: a byte from the space
// up outside the ESC [ sequences.
static bool HoldsCells(TextRef text, uint8_t from) {
    bool inSequence = false;
    for (uint8_t i = from; i < text.Length; i++) {
        uint8_t b = text.Chars[i];
        if (b == Escape) {
            inSequence = true;
        } else if (inSequence) {
            inSequence = b < '@' || b == '[';  // a sequence ends at its final byte
        } else if (b >= ' ') {
            return true;
        }
    }
    return false;
}

// After a fed text, once the screen has been erased: whether cells came after the
// last erase, which is in this text when the count went up in it.
static void NoteCellsAfterErase(TextRef text, uint16_t erasesBefore) {
    if (Interpreter.ScreenErases == erasesBefore) {
        if (!Playback.DrawnSinceErase) Playback.DrawnSinceErase = HoldsCells(text, 0);
        return;
    }
    uint8_t last = text.Length;
    while (last > 0 && text.Chars[last - 1] != 'J') last--;
    Playback.DrawnSinceErase = HoldsCells(text, last);
}

bool EndsOnErasedScreen() { return Interpreter.ScreenErases != 0 && !Playback.DrawnSinceErase && !Playback.Left; }

void FeedArriving(TextRef text) {
    uint16_t erasesBefore = Interpreter.ScreenErases;
    FeedPlayed(text);
    if (Interpreter.ScreenErases != 0) NoteCellsAfterErase(text, erasesBefore);
}

static void FeedPlayed(TextRef text) {
    uint8_t fed = 0;
    while (Playback.Playing && fed < text.Length) {
        uint32_t due = Playback.Paused ? Playback.ArrivedBytes : BytesDue();
        if (due > Playback.ArrivedBytes && ClockMs() - Playback.FrameMs < LongestFeedMs) {
            uint32_t count = due - Playback.ArrivedBytes;
            if (count > static_cast<uint32_t>(text.Length - fed)) count = static_cast<uint32_t>(text.Length - fed);
            FeedText(TextRef(text.Chars + fed, static_cast<uint8_t>(count)));
            fed = static_cast<uint8_t>(fed + count);
            Playback.ArrivedBytes += count;
        } else {
            PlayFrame();
        }
    }
    // Skipped or as fast as loading goes: the rest of the piece at once. Left: the
    // view ends.
    if (Playback.Left) return;
    if (fed < text.Length) FeedText(TextRef(text.Chars + fed, static_cast<uint8_t>(text.Length - fed)));
    Playback.ArrivedBytes += static_cast<uint32_t>(text.Length - fed);
}

void LineEndArrived(uint8_t bytes) { Playback.ArrivedBytes += bytes; }

// A picture loading as fast as loading goes that has gone back to the top of its
// screen plays on from there at an ANSiMation's speed.
void NoticeAnsimation() {
    if (Playback.AnsimationNoticed || Interpreter.ScreenReturns == 0) return;
    Playback.AnsimationNoticed = true;
    if (!Playback.Playing && !Playback.Left && Playback.Speed == 0) PlayAt(AnsimationBitsPerSecond);
}

// A picture that played, skipped or not, is shown where its last bytes are.
void EndPlayback() {
    if (Playback.PlayingSpeed != 0 && !Playback.Left) FollowCursor();
    Playback.Playing = false;
}

void CycleSpeedAfterPlaying() { Playback.Speed = NextPlaybackSpeed(Playback.PlayingSpeed); }
