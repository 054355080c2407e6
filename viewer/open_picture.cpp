// Opening a picture: the file's format chosen by its record, its magic and its
// name, then the format's loader; what the loaders share (the pen that lays cells
// along the rows, the reads of the file's bytes, the font and palette handed on);
// and the notice of a file that is not drawn.

#include "viewer/picture_formats.h"

#include "ansi/interpreter.h"
#include "platform/canvas.h"
#include "platform/console.h"
#include "platform/picture_look.h"
#include "platform/sauce_record.h"
#include "viewer/text_reader.h"
#include "viewer/viewer.h"

uint8_t LoadedFormat;
BoundedText<80> PictureNotice;
bool NoticeOnly;
LoaderLook FormatLook;
uint16_t PenColumn, PenRow, PenColumns;

TextRef FormatName(uint8_t format) {
    switch (format) {
        case XBinFormat:
            return "XBin";
        case BinaryTextFormat:
            return "BinaryText";
        case ArtWorxFormat:
            return "ArtWorx";
        case IceDrawFormat:
            return "iCE Draw";
        case TundraDrawFormat:
            return "TundraDraw";
        case PcBoardFormat:
            return "PCBoard";
        case NotArtFormat:
            return "not art";
        default:
            return "ANSI";
    }
}

// ---- files that are not art ----

// A magic: bytes at offset of the file's start, and what such a file is.
struct OtherKind {
    uint8_t Offset;
    uint8_t Length;
    const char* Magic;
    const char* What;
};

// clang-format off
static const OtherKind OtherKinds[] = {
    {0, 8, "\x89PNG\r\n\x1a\n",   "A PNG image"},
    {0, 4, "GIF8",                "A GIF image"},
    {0, 3, "\xff\xd8\xff",        "A JPEG image"},
    {0, 2, "BM",                  0},  // a BMP only with its header's size fields (below)
    {0, 4, "PK\x03\x04",          "A ZIP archive"},
    {0, 4, "PK\x05\x06",          "A ZIP archive"},
    {0, 4, "Rar!",                "A RAR archive"},
    {0, 6, "7z\xbc\xaf\x27\x1c",  "A 7-Zip archive"},
    {0, 2, "\x1f\x8b",            "A gzip archive"},
    {0, 2, "\x60\xea",            "An ARJ archive"},
    {2, 3, "-lh",                 "An LHA archive"},
    {0, 3, "ID3",                 "An MP3 sound file"},
    {0, 4, "OggS",                "An Ogg sound file"},
    {0, 4, "fLaC",                "A FLAC sound file"},
    {0, 4, "RIFF",                "A RIFF sound or video file"},
    {0, 15, "Extended Module",    "An XM music module"},
    {0, 4, "IMPM",                "An IT music module"},
    {0, 2, "!|",                  "RIPscrip vector art"},
    {0, 2, "MZ",                  "A DOS or Windows program"},
    {0, 4, "\x7f" "ELF",          "A Linux program"},
    {0, 5, "%PDF-",               "A PDF document"},
};
// clang-format on

static bool SameBytes(const uint8_t* bytes, const char* magic, uint8_t length) {
    for (uint8_t i = 0; i < length; i++) {
        if (bytes[i] != static_cast<uint8_t>(magic[i])) return false;
    }
    return true;
}

// Magics this long are taken before the name's extension; shorter ones only in a
// file the extension leaves to ANSI, since BinaryText's cells may begin with them.
const uint8_t StrongMagicBytes = 4;

// What kind of file that is not art the first count bytes show (by the strong
// magics alone, or by all); 0 for none. An MP3 without a tag starts with a frame's
// sync bits; a BMP's header has four reserved zero bytes.
static const char* OtherKindOf(const uint8_t* bytes, uint16_t count, bool strongOnly) {
    for (const OtherKind& kind : OtherKinds) {
        if (strongOnly && kind.Length < StrongMagicBytes) continue;
        if (count < kind.Offset + kind.Length || !SameBytes(bytes + kind.Offset, kind.Magic, kind.Length)) continue;
        if (kind.What) return kind.What;
        const uint8_t BmpHeaderBytes = 14;
        if (count >= BmpHeaderBytes && bytes[6] == 0 && bytes[7] == 0 && bytes[8] == 0 && bytes[9] == 0 &&
            bytes[11] == 0) {
            return "A BMP image";
        }
    }
    if (!strongOnly && count >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE6) == 0xE2) return "An MP3 sound file";
    return 0;
}

// What a record's data type says of a file that is not text art; 0 for art.
static const char* OtherKindRecorded(uint8_t dataType, uint8_t fileType) {
    switch (dataType) {
        case SauceCharacterData:
            return fileType == SauceRipScriptFileType ? "RIPscrip vector art" : 0;
        case SauceBitmapData:
            return "A bitmap image";
        case SauceVectorData:
            return "A vector drawing";
        case SauceAudioData:
            return "A sound file";
        case SauceArchiveData:
            return "An archive";
        case SauceExecutableData:
            return "A program";
        default:
            return 0;
    }
}

// ---- the choice ----

// The extension's letters after the name's last dot, upper case; empty where the
// name's last part has no dot.
static BoundedText<3> ExtensionOf(TextRef name) {
    BoundedText<3> extension = {};
    uint8_t dot = name.Length;
    for (uint8_t i = name.Length; i > 0; i--) {
        uint8_t c = name.Chars[i - 1];
        if (c == '/' || c == '\\' || c == ':') break;
        if (c == '.') {
            dot = static_cast<uint8_t>(i - 1);
            break;
        }
    }
    if (dot == name.Length || name.Length - dot - 1 > 3) return extension;
    for (uint8_t i = static_cast<uint8_t>(dot + 1); i < name.Length; i++) {
        uint8_t c = name.Chars[i];
        AppendByte(extension, c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c);
    }
    return extension;
}

struct NamedFormat {
    const char* Extension;
    uint8_t Format;
};

static const NamedFormat NamedFormats[] = {
    {"XB", XBinFormat},     {"BIN", BinaryTextFormat}, {"ADF", ArtWorxFormat},
    {"IDF", IceDrawFormat}, {"TND", TundraDrawFormat}, {"PCB", PcBoardFormat},
};

static const char* NotArtReason;

uint8_t ChooseFormat(TextRef name) {
    NotArtReason = 0;
    bool textRecorded = false;
    if (PictureHasRecord) {
        uint8_t dataType = PictureRecord[SauceDataTypeOffset], fileType = PictureRecord[SauceFileTypeOffset];
        NotArtReason = OtherKindRecorded(dataType, fileType);
        if (NotArtReason) return NotArtFormat;
        if (dataType == SauceBinaryTextData) return BinaryTextFormat;
        if (dataType == SauceXBinData) return XBinFormat;
        if (dataType == SauceCharacterData) {
            if (fileType == SauceTundraDrawFileType) return TundraDrawFormat;
            if (fileType == SaucePcBoardFileType) return PcBoardFormat;
            textRecorded = true;
        }
    }
    const uint8_t* bytes;
    uint16_t ahead = TextAhead(bytes);
    if (ahead > 0) {
        if (HasXBinMagic(bytes, ahead)) return XBinFormat;
        if (HasTundraDrawMagic(bytes, ahead)) return TundraDrawFormat;
        if (HasIceDrawMagic(bytes, ahead)) return IceDrawFormat;
        if (HasArtWorxMagic(bytes, ahead)) return ArtWorxFormat;
        NotArtReason = OtherKindOf(bytes, ahead, true);
        if (NotArtReason) return NotArtFormat;
    }
    if (!textRecorded) {
        BoundedText<3> extension = ExtensionOf(name);
        for (const NamedFormat& named : NamedFormats) {
            if (SameText(extension, named.Extension)) return named.Format;
        }
    }
    NotArtReason = ahead > 0 ? OtherKindOf(bytes, ahead, false) : 0;
    return NotArtReason ? NotArtFormat : AnsiFormat;
}

// ---- what the loaders share ----

void StartCells(uint16_t columns) {
    StartPicture(columns);
    PenColumn = 0;
    PenRow = 0;
    PenColumns = columns == 0 ? 1 : columns;
}

bool PictureFull() { return PenRow >= Canvas.RowLimit; }

void PutCell(uint8_t character, uint8_t attribute) {
    if (PenColumn < Canvas.Columns && PenRow < Canvas.RowLimit) {
        uint32_t offset = CellOffset(static_cast<int16_t>(PenColumn + 1), static_cast<int16_t>(PenRow + 1));
        StoreCanvasCell(offset, character, attribute);
        if (ColoursInUse) FillCanvasColours(offset, 1, ForegroundColour, BackgroundColour);
        if (PenRow + 1 > MaxRow) MaxRow = static_cast<uint16_t>(PenRow + 1);
    }
    if (++PenColumn == PenColumns) {
        PenColumn = 0;
        if (PenRow < Canvas.RowLimit) PenRow++;
    }
}

uint16_t ReadPictureBytes(uint8_t* into, uint16_t count) {
    uint16_t done = 0;
    const uint8_t* bytes;
    while (done < count) {
        uint16_t ahead = TextAhead(bytes);
        if (ahead == 0) break;
        uint16_t take = ahead < count - done ? ahead : static_cast<uint16_t>(count - done);
        for (uint16_t i = 0; i < take; i++) into[done + i] = bytes[i];
        ConsumeText(take);
        done = static_cast<uint16_t>(done + take);
    }
    return done;
}

int16_t ReadPictureByte() {
    const uint8_t* bytes;
    if (TextAhead(bytes) == 0) return -1;
    ConsumeText(1);
    return bytes[0];
}

bool SkipPictureBytes(uint32_t count) {
    const uint8_t* bytes;
    while (count > 0) {
        uint16_t ahead = TextAhead(bytes);
        if (ahead == 0) return false;
        uint16_t take = ahead < count ? ahead : static_cast<uint16_t>(count);
        ConsumeText(take);
        count -= take;
    }
    return true;
}

// The glyphs go on to the display in pieces of whole glyphs straight from the
// reader's block; a glyph split between two blocks goes through a copy of it.
bool TakeFont(uint16_t glyphs, uint8_t height) {
    BeginPictureFont(glyphs, height);
    uint8_t straddling[LargestGlyphHeight];
    uint16_t first = 0;
    const uint8_t* bytes;
    while (first < glyphs) {
        uint16_t ahead = TextAhead(bytes);
        if (ahead == 0) return false;
        uint16_t whole = static_cast<uint16_t>(ahead / height);
        if (whole > glyphs - first) whole = static_cast<uint16_t>(glyphs - first);
        if (whole == 0) {
            if (ReadPictureBytes(straddling, height) < height) return false;
            LoadPictureGlyphs(first++, 1, straddling);
            continue;
        }
        LoadPictureGlyphs(first, whole, bytes);
        ConsumeText(static_cast<uint16_t>(whole * height));
        first = static_cast<uint16_t>(first + whole);
    }
    return true;
}

void TakePalette(const uint8_t rgb[48]) { SetPicturePalette(rgb); }

void TakeFontHeight(uint8_t height) {
    if (height == 8) UsePictureFont(BuiltInFont::Vga50);
    if (height == 14) UsePictureFont(BuiltInFont::Ega);
    if (height == 19) UsePictureFont(BuiltInFont::Vga25G);
}

void SayNotDrawn(TextRef why) {
    AssignText(PictureNotice, why);
    if (MaxRow != 0) return;
    NoticeOnly = true;
    SetForeground(7);
    SetBackground(0);
    CursorTo(1, 1);
    FeedText(why);
}

static void SayWhatItIs(const char* what) {
    BoundedText<80> line = {};
    AppendText(line, what);
    AppendText(line, ": drift does not draw it");
    StartPicture(0);
    SayNotDrawn(line);
}

void LoadPicture(TextRef name) {
    ResetPictureLook();
    OpenTextReader(name);
    PictureNotice.Length = 0;
    NoticeOnly = false;
    FormatLook = LoaderLook{};
    LoadedFormat = ChooseFormat(name);
    switch (LoadedFormat) {
        case XBinFormat:
            LoadXBin();
            break;
        case BinaryTextFormat:
            LoadBinaryText();
            break;
        case ArtWorxFormat:
            LoadArtWorx();
            break;
        case IceDrawFormat:
            LoadIceDraw();
            break;
        case TundraDrawFormat:
            LoadTundraDraw();
            break;
        case PcBoardFormat:
            LoadPcBoard();
            break;
        case NotArtFormat:
            SayWhatItIs(NotArtReason);
            break;
        default:
            LoadAnsiText();
            break;
    }
    CloseTextReader();
}
