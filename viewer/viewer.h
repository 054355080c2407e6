// The picture viewer: loading a file through the interpreter, then presenting it,
// gliding through a picture larger than the display scan line by scan line (and
// pixel column by pixel column across a wide one) with momentum, friction and a
// bounce at both ends.
#pragma once

#include <stdint.h>

#include "platform/bounded_text.h"
#include "platform/picture_look.h"

// How a view ended: left with Esc (or q), for the picture after or before it, or
// for the record screen, after which the same picture is shown again where it was.
enum class ViewEnd : uint8_t { Leave, Next, Previous, Record };

// The glide through the picture shown, and how the view goes on.
struct ViewerState {
    int32_t ScrollPosition;      // scan lines from the picture's top to the display's
    int32_t SidewaysPosition;    // pixel columns from the picture's left edge to the display's
    int8_t ScrollVelocity;       // scan lines added to ScrollPosition each frame
    int8_t SidewaysVelocity;     // pixel columns added to SidewaysPosition each frame
    uint8_t FrictionPhase;       // frames since the last friction step, 0 to 2
    uint8_t LastKey;             // the last ordinary key byte read; kept until another
    uint8_t ExtendedKey;         // scan code of an extended key read this frame, else 0
    bool BlinkShown;             // attribute bit 7 blinks now (else it brightens the background)
    bool SlideshowOn;            // the slideshow runs (W); it stays on from one picture to the next
    bool StatusShown;            // the status line is shown (Tab); it stays as set from one picture to the next
    ViewEnd Ending;              // how the view is to end, once a key or the slideshow has said
    bool EndingSet;              // the view ends with Ending
    uint16_t SlideFrames;        // frames the slideshow has held the picture still
    uint16_t SlideCarry;         // the slideshow's glide: scan lines x FramesPerSecond not yet moved
    uint16_t StatusRow;          // the row in view the status line shows; 0 while it is hidden
    uint32_t StatusSpeed;        // the playing speed it shows; 0 for none
    BoundedText<64> ViewedName;  // the name the status line and the window call the picture: set before the view
};
extern ViewerState Viewer;

// The key that switches a picture between blinking and bright backgrounds.
const uint8_t KeyToggleBlink = 'b';
const uint8_t KeyToggleBlinkUpper = 'B';
// The key that mutes and unmutes the speaker: the picture's music and the bell.
const uint8_t KeyToggleMute = 'm';
const uint8_t KeyToggleMuteUpper = 'M';
// The keys of the viewer among its folder: the next and the previous picture (also
// Ctrl+Right and Ctrl+Left), the slideshow on and off, the status line on and off
// (Tab), the record in full (F2).
const uint8_t KeyNextPicture = ']';
const uint8_t KeyPreviousPicture = '[';
const uint8_t KeySlideshow = 'w';
const uint8_t KeySlideshowUpper = 'W';

// ---- playback: the picture shown as it arrives, at a modem's speed ----
//
// A picture of ANSI text plays at the speed chosen (Playback.Speed), a byte taking
// ten bit times (a start bit, eight data bits, a stop bit), paced by the machine's
// clock from where the playback began, never by waits per byte: the screen follows
// the cursor, frame by frame, as the bytes become due. An ANSiMation (IsAnsimation)
// plays at AnsimationBitsPerSecond when no speed is chosen. Keys work at any time:
// Esc (q too where HostKeys) ends the view, Enter shows the rest at once, Space
// pauses and resumes, S cycles the speed (platform/program.h's PlaybackSpeeds), B
// toggles blinking, M mutes.
const uint32_t AnsimationBitsPerSecond = 28800;
const uint8_t BitsPerByte = 10;
const uint8_t KeyCycleSpeed = 's';
const uint8_t KeyCycleSpeedUpper = 'S';

struct PlaybackState {
    uint32_t Speed;         // the speed chosen, kept from picture to picture: StartState.BitsPerSecond at first
    uint32_t PlayingSpeed;  // bits a second of this playback (0: none)
    uint32_t AnchorMs;      // the clock when AnchorBytes had arrived
    uint32_t AnchorBytes;
    uint32_t ArrivedBytes;  // bytes of the text shown so far, line ends included
    uint32_t FrameMs;       // the clock at the last frame
    bool SpeedTaken;        // Speed has been set from StartState.BitsPerSecond
    // ViewPicture is loading its picture: only then does a picture play
    // (drift-render's pictures load as fast as loading goes, whatever they are).
    bool ViewerLoading;
    bool Playing;            // the picture is being played
    bool Left;               // Esc ended the view while it played
    bool Paused;             // Space: no byte arrives until the next Space
    bool AnsimationNoticed;  // the loader has seen the picture show itself an ANSiMation
    bool ReplayAsked;        // S once the picture was all shown: it plays again
    bool DrawnSinceErase;    // cells came after the last erase of the screen (ScreenErases)
};
extern PlaybackState Playback;

// The speed the picture plays at now, bits a second; 0 when it is not playing
// (loaded as fast as loading goes, or all shown).
uint32_t PlaybackBitsPerSecond();
// The speed after bitsPerSecond in PlaybackSpeeds (after the last, 0); a speed not
// among them is followed by the next higher one.
uint32_t NextPlaybackSpeed(uint32_t bitsPerSecond);
// An ANSiMation: so recorded (RecordedAnsimation), or a picture whose cursor has
// gone back to the top of its screen after cells were drawn (ScreenReturns), as
// far as it is loaded.
bool IsAnsimation();
// Loading ANSI text: the playback begins (at the chosen speed, or an ANSiMation's,
// or not at all), bytes arrive, the loader looks whether an ANSiMation has shown
// itself, and the playback ends with the text.
void StartPlayback();
void FeedArriving(TextRef text);
void LineEndArrived(uint8_t bytes);
void NoticeAnsimation();
void EndPlayback();
// An animation whose text ends by erasing its screen, nothing drawn after: the
// viewer loads it again at once (LoadLastFrame) with that erase kept from
// blanking, so that its last frame that showed something stays, and says so.
bool EndsOnErasedScreen();
void LoadLastFrame(TextRef name);
// S in the viewer once the picture is all shown: the speed after the one it
// played at.
void CycleSpeedAfterPlaying();

// Keys every face of the viewer shares: Esc (and q where HostKeys) leaves, B
// toggles blinking, M mutes.
bool IsLeaveKey(uint8_t key);
bool IsToggleKey(uint8_t key);
void ToggleBlink();
bool IsMuteKey(uint8_t key);
void ToggleMute();
// The keys of a view among its folder (next, previous, the record, the slideshow,
// the status line): true when the key was one of them; Viewer.EndingSet once it
// ends the view.
bool TakeViewKey(uint8_t key, uint8_t scanCode);

// The slideshow: each picture glides from its top to its bottom at
// SlideshowRowsPerSecond, stays SlideshowBottomSeconds there (a picture that fits
// the display: SlideshowStillSeconds), and the view ends for the next. W starts and
// stops it; a glide key stops it. It stays on from one picture to the next.
const uint8_t SlideshowRowsPerSecond = 8;
const uint8_t SlideshowBottomSeconds = 2;
const uint8_t SlideshowStillSeconds = 5;
// The status line over the bottom row (Tab): the name, title and author, the row in
// view of the picture's rows. Off until Tab; it stays as set from one picture to
// the next.
const uint8_t StatusAttribute = 0x1F;  // white on blue, as the browser's caption bar
// The status line given to the display when it is to show another row or speed,
// or to go; once a frame of a view, playing or not.
void UpdateViewStatus();

// Loads and presents the picture until a key ends the view. With resume, the view
// starts where the last one of the same picture was (after the record screen).
ViewEnd ViewPicture(TextRef name, bool resume = false);
// Opens the file, chooses its format (see picture_formats.h) and loads the
// picture into the canvas; leaves MaxRow set.
void LoadPicture(TextRef name);
// A picture's start, whatever its format: the record's look shown, the canvas
// opened for columns cells a row (0: as the machine's canvas has it), the colours
// and the cursor reset, MaxRow 0.
void StartPicture(uint16_t columns);
void ScrollPicture();
// Sets the display start to scanLine scan lines and dot pixel columns into the
// canvas, in step with the vertical retrace.
void SetScrollOrigin(uint32_t scanLine, uint16_t dot = 0);

// The rows of the picture the canvas holds: MaxRow, or fewer where the canvas ends
// (on a canvas of the whole picture, its row limit).
uint16_t ShownRows();
// (ShownRows - view rows) x the rows' scan lines, and (ShownRows - view rows - 5)
// x the same, both unsigned:
// the largest ScrollPosition, and the one below which PgDn glides fast.
uint32_t ScrollLimit();
uint32_t PageDownLimit();
// (Columns - view columns) x dots a column: the largest SidewaysPosition.
uint32_t SidewaysLimit();

// What the picture's SAUCE record (PictureRecord) asks of the display: its width
// in columns (0: none), its font (the VGA's where it names none or one drift does
// not know), 8 or 9 pixels a cell (0: the display's usual; 8 for an Amiga font),
// attribute bit 7 as a bright background, pixels as a 4:3 screen showed them.
uint16_t RecordedColumns();
BuiltInFont RecordedFont();
// The name a record gives a built-in font ("IBM VGA50", "Amiga Topaz 1"...).
TextRef BuiltInFontName(BuiltInFont font);
uint8_t RecordedCellWidth();
// The record names the picture an ANSiMation (character art of file type 2).
bool RecordedAnsimation();
bool RecordedNonBlink();
bool RecordedStretch();
// Shows the picture as its record asks before it is drawn; puts the display back
// as the browser shows it after the view.
void ShowAsRecorded();
void ShowAsUsual();
