// What a picture's SAUCE record asks of the display. Only character art (data type
// 1, file types ASCII, ANSi and ANSiMation) carries a width and display flags; the
// record changes nothing the interpreter writes, only how the display shows it.

#include "viewer/viewer.h"

#include "platform/display.h"
#include "platform/picture_look.h"
#include "viewer/text_reader.h"

bool BlinkShown;
static bool CellWidthChanged;
static bool AspectChanged;

static bool IsCharacterArt() {
    return PictureHasRecord && PictureRecord[SauceDataTypeOffset] == SauceCharacterData &&
           PictureRecord[SauceFileTypeOffset] <= SauceLastTextFileType;
}

static uint8_t RecordedFlags() { return IsCharacterArt() ? PictureRecord[SauceFlagsOffset] : 0; }

uint16_t RecordedColumns() {
    if (!IsCharacterArt()) return 0;
    return static_cast<uint16_t>(PictureRecord[SauceWidthOffset] | (PictureRecord[SauceWidthOffset + 1] << 8));
}

uint8_t RecordedCellWidth() {
    uint8_t spacing = RecordedFlags() & SauceLetterSpacingMask;
    if (spacing == SauceLetterSpacing8) return 8;
    if (spacing == SauceLetterSpacing9) return 9;
    return 0;
}

bool RecordedNonBlink() { return (RecordedFlags() & SauceNonBlink) != 0; }

bool RecordedStretch() { return (RecordedFlags() & SauceAspectMask) == SauceAspectStretch; }

// Only what differs from the display's usual look is changed, and only that is
// put back.
void ShowAsRecorded() {
    BlinkShown = true;
    if (RecordedNonBlink()) {
        SetBlinking(false);
        BlinkShown = false;
    }
    CellWidthChanged = RecordedCellWidth() != 0 && RecordedCellWidth() != UsualCellDots;
    if (CellWidthChanged) SetCellWidth(RecordedCellWidth());
    AspectChanged = RecordedStretch();
    if (AspectChanged) ShowPixelAspect(true);
}

void ShowAsUsual() {
    if (!BlinkShown) SetBlinking(true);
    BlinkShown = true;
    if (CellWidthChanged) SetCellWidth(UsualCellDots);
    CellWidthChanged = false;
    if (AspectChanged) ShowPixelAspect(false);
    AspectChanged = false;
    ResetPictureLook();
}
