// What a picture's SAUCE record asks of the display. Character art (data type 1,
// file types ASCII, ANSi and ANSiMation) and BinaryText carry display flags and a
// font's name; they, PCBoard and TundraDraw carry a width (BinaryText's is twice
// its file type). The record changes nothing the interpreter writes, only how the
// display shows it. A format's loader may ask for more (FormatLook): XBin's bright
// backgrounds, the 8-pixel cells of the formats drawn in 8-pixel fonts.

#include "viewer/viewer.h"

#include "platform/display.h"
#include "platform/picture_look.h"
#include "viewer/picture_formats.h"
#include "viewer/text_reader.h"

static bool CellWidthChanged;
static bool AspectChanged;

static uint8_t RecordedType() { return Reader.PictureHasRecord ? Reader.PictureRecord[SauceDataTypeOffset] : 0; }
static uint8_t RecordedFileType() { return Reader.PictureRecord[SauceFileTypeOffset]; }

static bool IsCharacterArt() {
    return RecordedType() == SauceCharacterData && RecordedFileType() <= SauceLastTextFileType;
}

bool RecordedAnsimation() {
    return RecordedType() == SauceCharacterData && RecordedFileType() == SauceAnsimationFileType;
}

static uint8_t RecordedFlags() {
    return IsCharacterArt() || RecordedType() == SauceBinaryTextData ? Reader.PictureRecord[SauceFlagsOffset] : 0;
}

uint16_t RecordedColumns() {
    if (RecordedType() == SauceBinaryTextData) return static_cast<uint16_t>(RecordedFileType() * 2);
    bool widthKept = IsCharacterArt() ||
                     (RecordedType() == SauceCharacterData &&
                      (RecordedFileType() == SaucePcBoardFileType || RecordedFileType() == SauceTundraDrawFileType));
    if (!widthKept) return 0;
    return static_cast<uint16_t>(Reader.PictureRecord[SauceWidthOffset] |
                                 (Reader.PictureRecord[SauceWidthOffset + 1] << 8));
}

// The font names a record may give for the fonts drift has built in, in the order
// of BuiltInFont. The IBM
// names may carry a code page after a space ("IBM VGA 437"); only code page 437's
// glyphs are to be had, so every code page gets them.
struct FontNameEntry {
    const char* Name;
    BuiltInFont Font;
    bool CodePages;
};

static const FontNameEntry FontNames[] = {
    {"IBM VGA", BuiltInFont::Vga, true},
    {"IBM VGA50", BuiltInFont::Vga50, true},
    {"IBM VGA25G", BuiltInFont::Vga25G, true},
    {"IBM EGA", BuiltInFont::Ega, true},
    {"IBM EGA43", BuiltInFont::Ega43, true},
    {"Amiga Topaz 1", BuiltInFont::Topaz1, false},
    {"Amiga Topaz 1+", BuiltInFont::Topaz1Plus, false},
    {"Amiga Topaz 2", BuiltInFont::Topaz2, false},
    {"Amiga Topaz 2+", BuiltInFont::Topaz2Plus, false},
    {"Amiga P0T-NOoDLE", BuiltInFont::PotNoodle, false},
    {"Amiga MicroKnight", BuiltInFont::MicroKnight, false},
    {"Amiga MicroKnight+", BuiltInFont::MicroKnightPlus, false},
    {"Amiga mO'sOul", BuiltInFont::MoSoul, false},
};

TextRef BuiltInFontName(BuiltInFont font) {
    uint8_t index = static_cast<uint8_t>(font);
    return index < sizeof FontNames / sizeof FontNames[0] ? TextRef(FontNames[index].Name) : TextRef(FontNames[0].Name);
}

static const char* const CodePages[] = {"437", "720", "737", "775", "819", "850", "852", "855", "857", "858", "860",
                                        "861", "862", "863", "864", "865", "866", "869", "872", "KAM", "MAZ", "MIK"};

static bool StartsWith(TextRef text, TextRef start) {
    return text.Length >= start.Length && SameText(TextRef(text.Chars, start.Length), start);
}

static bool IsCodePage(TextRef text) {
    for (const char* page : CodePages) {
        if (SameText(text, page)) return true;
    }
    return false;
}

// The name as the record holds it, without the NULs or spaces that pad it.
static TextRef RecordedFontName() {
    const uint8_t* field = Reader.PictureRecord + SauceTypeInfoTextOffset;
    uint8_t length = 0;
    while (length < SauceTypeInfoTextLength && field[length] != 0) length++;
    while (length > 0 && field[length - 1] == ' ') length--;
    return TextRef(field, length);
}

BuiltInFont RecordedFont() {
    bool named = IsCharacterArt() || RecordedType() == SauceBinaryTextData;
    if (!named) return BuiltInFont::Vga;
    TextRef name = RecordedFontName();
    for (const FontNameEntry& entry : FontNames) {
        TextRef known(entry.Name);
        if (!StartsWith(name, known)) continue;
        if (name.Length == known.Length) return entry.Font;
        if (entry.CodePages && name.Chars[known.Length] == ' ' &&
            IsCodePage(TextRef(name.Chars + known.Length + 1, static_cast<uint8_t>(name.Length - known.Length - 1)))) {
            return entry.Font;
        }
    }
    // An Amiga font drift does not have is drawn in Topaz; any other, in the VGA's.
    return StartsWith(name, "Amiga ") ? BuiltInFont::Topaz1 : BuiltInFont::Vga;
}

uint8_t RecordedCellWidth() {
    if (Loader.FormatLook.CellWidth != 0) return Loader.FormatLook.CellWidth;
    if (IsAmigaFont(RecordedFont())) return 8;  // the Amiga's letter spacing
    uint8_t spacing = RecordedFlags() & SauceLetterSpacingMask;
    if (spacing == SauceLetterSpacing8) return 8;
    if (spacing == SauceLetterSpacing9) return 9;
    return 0;
}

bool RecordedNonBlink() { return Loader.FormatLook.NonBlink || (RecordedFlags() & SauceNonBlink) != 0; }

bool RecordedStretch() { return (RecordedFlags() & SauceAspectMask) == SauceAspectStretch; }

// Only what differs from the display's usual look is changed, and only that is
// put back.
void ShowAsRecorded() {
    if (RecordedFont() != BuiltInFont::Vga) UsePictureFont(RecordedFont());
    Viewer.BlinkShown = true;
    if (RecordedNonBlink()) {
        SetBlinking(false);
        Viewer.BlinkShown = false;
    }
    CellWidthChanged = RecordedCellWidth() != 0 && RecordedCellWidth() != UsualCellDots;
    if (CellWidthChanged) SetCellWidth(RecordedCellWidth());
    AspectChanged = RecordedStretch();
    if (AspectChanged) ShowPixelAspect(true);
}

void ShowAsUsual() {
    if (!Viewer.BlinkShown) SetBlinking(true);
    Viewer.BlinkShown = true;
    if (CellWidthChanged) SetCellWidth(UsualCellDots);
    CellWidthChanged = false;
    if (AspectChanged) ShowPixelAspect(false);
    AspectChanged = false;
    ResetPictureLook();
}
