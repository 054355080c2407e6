// What a picture's SAUCE record asks of the display. Character art (data type 1,
// file types ASCII, ANSi and ANSiMation) and BinaryText carry display flags; they,
// PCBoard and TundraDraw carry a width (BinaryText's is twice its file type). The
// record changes nothing the interpreter writes, only how the display shows it. A
// format's loader may ask for more (FormatLook): XBin's bright backgrounds, the
// 8-pixel cells of the formats drawn in 8-pixel fonts.

#include "viewer/viewer.h"

#include "platform/display.h"
#include "platform/picture_look.h"
#include "viewer/picture_formats.h"
#include "viewer/text_reader.h"

bool BlinkShown;
static bool CellWidthChanged;
static bool AspectChanged;

static uint8_t RecordedType() { return PictureHasRecord ? PictureRecord[SauceDataTypeOffset] : 0; }
static uint8_t RecordedFileType() { return PictureRecord[SauceFileTypeOffset]; }

static bool IsCharacterArt() {
    return RecordedType() == SauceCharacterData && RecordedFileType() <= SauceLastTextFileType;
}

static uint8_t RecordedFlags() {
    return IsCharacterArt() || RecordedType() == SauceBinaryTextData ? PictureRecord[SauceFlagsOffset] : 0;
}

uint16_t RecordedColumns() {
    if (RecordedType() == SauceBinaryTextData) return static_cast<uint16_t>(RecordedFileType() * 2);
    bool widthKept = IsCharacterArt() ||
                     (RecordedType() == SauceCharacterData &&
                      (RecordedFileType() == SaucePcBoardFileType || RecordedFileType() == SauceTundraDrawFileType));
    if (!widthKept) return 0;
    return static_cast<uint16_t>(PictureRecord[SauceWidthOffset] | (PictureRecord[SauceWidthOffset + 1] << 8));
}

uint8_t RecordedCellWidth() {
    if (FormatLook.CellWidth != 0) return FormatLook.CellWidth;
    uint8_t spacing = RecordedFlags() & SauceLetterSpacingMask;
    if (spacing == SauceLetterSpacing8) return 8;
    if (spacing == SauceLetterSpacing9) return 9;
    return 0;
}

bool RecordedNonBlink() { return FormatLook.NonBlink || (RecordedFlags() & SauceNonBlink) != 0; }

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
