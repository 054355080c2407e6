// Opening a picture: the file's format chosen by its record, its magic and its
// name, then the format's loader; what the loaders share (the pen that lays cells
// along the rows, the reads of the file's bytes, the font and palette handed on);
// and the notice of a file that is not drawn.

#include "viewer/picture_formats.h"

#include "ansi/interpreter.h"
#include "platform/canvas.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/file_signatures.h"
#include "platform/picture_look.h"
#include "platform/sauce_record.h"
#include "platform/speaker.h"
#include "viewer/text_reader.h"
#include "viewer/viewer.h"

// Opens a picture file, settles its format and hands the reader to that format's loader.
// LoadPicture drives it: it clears what the last picture left in Loader, asks ChooseFormat, then
// runs one loader while the reader is open. The cell loaders share a pen kept in Loader, which
// StartCells must set before PutCell is used, and helpers that take the reader's blocks through
// TextAhead and ConsumeText. A file that is not art gets a line of text instead, from what
// ChooseFormat noted about it.
LoaderState Loader;

TextRef FormatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::XBin:
            return "XBin";
        case PictureFormat::BinaryText:
            return "BinaryText";
        case PictureFormat::ArtWorx:
            return "ArtWorx";
        case PictureFormat::IceDraw:
            return "iCE Draw";
        case PictureFormat::TundraDraw:
            return "TundraDraw";
        case PictureFormat::PcBoard:
            return "PCBoard";
        case PictureFormat::NotArt:
            return "not art";
        default:
            return "ANSI";
    }
}

// ---- files that are not art ----

// What a record's data type says of a file that is not text art; 0 for art.
static const char* OtherKindRecorded(uint8_t dataType, uint8_t fileType) {
    switch (dataType) {
        case SauceCharacterData:
            // Among character data only RIPscrip counts as no art; the other file types go on to
            // the format choice.
            return fileType == SauceRipScriptFileType ? "A RIPscrip drawing" : 0;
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
    // A dot at the name's length means that none was found. The search runs back from the end and
    // stops at a path separator, so "ART.BIN/LOGO" has no extension.
    uint8_t dot = name.Length;
    for (uint8_t i = name.Length; i > 0; i--) {
        uint8_t c = name.Chars[i - 1];
        if (c == '/' || c == '\\' || c == ':') break;
        if (c == '.') {
            dot = static_cast<uint8_t>(i - 1);
            break;
        }
    }
    // An extension over three letters counts as none instead of being cut: "LOGO.XBIN" gives an
    // empty text, not "XBI".
    if (dot == name.Length || name.Length - dot - 1 > 3) return extension;
    for (uint8_t i = static_cast<uint8_t>(dot + 1); i < name.Length; i++) {
        uint8_t c = name.Chars[i];
        AppendByte(extension, c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c);
    }
    return extension;
}

struct NamedFormat {
    const char* Extension;
    PictureFormat Format;
};

// Extensions stand here in upper case and within three letters, as ExtensionOf returns them.
static const NamedFormat NamedFormats[] = {
    {"XB", PictureFormat::XBin},     {"BIN", PictureFormat::BinaryText}, {"ADF", PictureFormat::ArtWorx},
    {"IDF", PictureFormat::IceDraw}, {"TND", PictureFormat::TundraDraw}, {"PCB", PictureFormat::PcBoard},
};

// ChooseFormat clears both of these and sets one when it answers NotArt; SayWhatItIs tests this
// one first.
static const char* NotArtReason;  // as the record says it
static uint8_t NotArtSignature;   // as the file's first bytes say it

PictureFormat ChooseFormat(TextRef name) {
    NotArtReason = 0;
    NotArtSignature = 0;
    bool textRecorded = false;
    if (Reader.PictureHasRecord) {
        uint8_t dataType = Reader.PictureRecord[SauceDataTypeOffset],
                fileType = Reader.PictureRecord[SauceFileTypeOffset];
        NotArtReason = OtherKindRecorded(dataType, fileType);
        // A kind or format named by the record returns before the file's bytes are looked at, so
        // it wins over a magic.
        if (NotArtReason) return PictureFormat::NotArt;
        if (dataType == SauceBinaryTextData) return PictureFormat::BinaryText;
        if (dataType == SauceXBinData) return PictureFormat::XBin;
        if (dataType == SauceCharacterData) {
            if (fileType == SauceTundraDrawFileType) return PictureFormat::TundraDraw;
            if (fileType == SaucePcBoardFileType) return PictureFormat::PcBoard;
            textRecorded = true;
        }
    }
    const uint8_t* bytes;
    uint16_t ahead = TextAhead(bytes);
    // The bytes are only looked at, not consumed, so the loader still starts at the file's first
    // one. An empty file has none and is left to its name.
    if (ahead > 0) {
        if (HasXBinMagic(bytes, ahead)) return PictureFormat::XBin;
        if (HasTundraDrawMagic(bytes, ahead)) return PictureFormat::TundraDraw;
        if (HasIceDrawMagic(bytes, ahead)) return PictureFormat::IceDraw;
        if (HasArtWorxMagic(bytes, ahead)) return PictureFormat::ArtWorx;
        // The long signatures come before the name: no BinaryText begins with them.
        NotArtSignature = FileSignatureOf(bytes, ahead, true);
        if (NotArtSignature) return PictureFormat::NotArt;
    }
    // With text recorded the name has no say: a file recorded as ANSi and named "LOGO.BIN" stays
    // ANSI unless its bytes carry a magic or a signature.
    if (!textRecorded) {
        BoundedText<3> extension = ExtensionOf(name);
        for (const NamedFormat& named : NamedFormats) {
            if (SameText(extension, named.Extension)) return named.Format;
        }
    }
    // The remaining signatures are tried only after the name, so a known extension outweighs them.
    NotArtSignature = ahead > 0 ? FileSignatureOf(bytes, ahead, false) : 0;
    return NotArtSignature ? PictureFormat::NotArt : PictureFormat::Ansi;
}

// ---- what the loaders share ----

void StartCells(uint16_t columns) {
    StartPicture(columns);
    Loader.PenColumn = 0;
    Loader.PenRow = 0;
    // A row of 0 columns would never match the count after a step in PutCell until the 16-bit
    // column wrapped, so it becomes 1.
    Loader.PenColumns = columns == 0 ? 1 : columns;
}

bool PictureFull() { return Loader.PenRow >= Canvas.RowLimit; }

void PutCell(uint8_t character, uint8_t attribute) {
    // A cell past the canvas's width is dropped but still moves the pen, which keeps the rows
    // aligned: with 100 columns on a canvas of 80, cells 80 to 99 are lost and the next lands at
    // column 0 of the row below.
    if (Loader.PenColumn >= Canvas.Columns) {
        Loader.ColumnsLeftOut = true;
    } else if (Loader.PenRow < Canvas.RowLimit) {
        uint32_t offset =
            CellOffset(static_cast<int16_t>(Loader.PenColumn + 1), static_cast<int16_t>(Loader.PenRow + 1));
        StoreCanvasCell(offset, character, attribute);
        if (Interpreter.ColoursInUse)
            FillCanvasColours(offset, 1, Interpreter.ForegroundColour, Interpreter.BackgroundColour);
        if (Loader.PenRow + 1 > Interpreter.MaxRow) Interpreter.MaxRow = static_cast<uint16_t>(Loader.PenRow + 1);
    }
    if (++Loader.PenColumn == Loader.PenColumns) {
        Loader.PenColumn = 0;
        // The row stops at the limit, so surplus cells can't wrap the counter and overwrite the
        // top of the picture.
        if (Loader.PenRow < Canvas.RowLimit) Loader.PenRow++;
    }
}

uint16_t ReadPictureBytes(uint8_t* into, uint16_t count) {
    uint16_t done = 0;
    const uint8_t* bytes;
    while (done < count) {
        uint16_t ahead = TextAhead(bytes);
        if (ahead == 0) break;
        // The request may span several blocks: 48 bytes with 20 left in this one takes 20, then up
        // to 28 from the next.
        uint16_t take = ahead < count - done ? ahead : static_cast<uint16_t>(count - done);
        for (uint16_t i = 0; i < take; i++) into[done + i] = bytes[i];
        ConsumeText(take);
        done = static_cast<uint16_t>(done + take);
    }
    return done;
}

// The wider return type keeps -1 apart from byte FFh. The byte is fetched after ConsumeText, so
// this relies on the block staying in place until the next TextAhead.
int16_t ReadPictureByte() {
    const uint8_t* bytes;
    if (TextAhead(bytes) == 0) return -1;
    ConsumeText(1);
    return bytes[0];
}

// A ByteLimit of 0 means no limit.
bool PastPictureByteLimit() { return Canvas.ByteLimit != 0 && TextConsumed() >= Canvas.ByteLimit; }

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
    // The height must be from 1 to LargestGlyphHeight: it divides below and sizes what is read
    // into straddling.
    BeginPictureFont(glyphs, height);
    uint8_t straddling[LargestGlyphHeight];
    uint16_t first = 0;
    const uint8_t* bytes;
    while (first < glyphs) {
        uint16_t ahead = TextAhead(bytes);
        if (ahead == 0) return false;
        uint16_t whole = static_cast<uint16_t>(ahead / height);
        if (whole > glyphs - first) whole = static_cast<uint16_t>(glyphs - first);
        // At least one glyph is still wanted here, so 0 means the block holds less than one. With
        // height 16 and 40 bytes ahead, two glyphs go straight on, and the last 8 bytes are joined
        // in the copy with 8 from the next block.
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
    // Any other height, 16 included, leaves the current font alone.
    if (height == 8) UsePictureFont(BuiltInFont::Vga50);
    if (height == 14) UsePictureFont(BuiltInFont::Ega);
    if (height == 19) UsePictureFont(BuiltInFont::Vga25G);
}

void SayNotDrawn(TextRef why) {
    AssignText(Loader.PictureNotice, why);
    // Once rows have been drawn the notice is only kept, not written over them.
    if (Interpreter.MaxRow != 0) return;
    Loader.NoticeOnly = true;
    SetForeground(7);
    SetBackground(0);
    CursorTo(1, 1);
    FeedText(why);
}

// "A PNG image: drift does not draw it".
static void SayWhatItIs() {
    BoundedText<80> line = {};
    if (NotArtReason) {
        AppendText(line, NotArtReason);
    } else {
        AppendText(line, FileSignatureArticle(NotArtSignature));
        AppendByte(line, ' ');
        AppendText(line, FileSignatureText(NotArtSignature));
        // The article must begin with a lower-case letter, as this raises it by arithmetic; the
        // record's reasons are already capitalised.
        line.Chars[0] = static_cast<uint8_t>(line.Chars[0] - 'a' + 'A');
    }
    AppendText(line, ": drift does not draw it");
    StartPicture(0);
    SayNotDrawn(line);
}

// Its tunes were heard as it played.
void LoadLastFrame(TextRef name) {
    // The erase count of the load before is taken first, and stands in EraseKept only while the
    // text is read again.
    uint16_t erases = Interpreter.ScreenErases;
    OpenTextReader(name);
    // As blank as the view found it: the canvas of a VGA is video memory.
    FillVideoWords(ColourTextSegment, 0, 0x0000, VideoMemoryCells);
    bool viewing = Playback.ViewerLoading;
    // With ViewerLoading false StartPlayback picks speed 0 and NoticeAnsimation does nothing, so
    // the text isn't played a second time. The old value is put back afterwards.
    Playback.ViewerLoading = false;
    Interpreter.EraseKept = erases;
    LoadAnsiText();
    Interpreter.EraseKept = 0;
    Playback.ViewerLoading = viewing;
    SilenceMusic();
    // A notice set during the load takes precedence over this one.
    if (Loader.PictureNotice.Length == 0) {
        AssignText(Loader.PictureNotice, "The animation ends by clearing its screen: its last frame is shown");
    }
    CloseTextReader();
}

void LoadPicture(TextRef name) {
    ResetPictureLook();
    OpenTextReader(name);
    Loader.PictureNotice.Length = 0;
    Loader.NoticeOnly = false;
    // Cleared before the loader runs, or one picture's bright backgrounds or cell width would
    // carry over to the next.
    Loader.FormatLook = LoaderLook{};
    // Needs the reader open, since it goes by the record and the first block.
    Loader.LoadedFormat = ChooseFormat(name);
    switch (Loader.LoadedFormat) {
        case PictureFormat::XBin:
            LoadXBin();
            break;
        case PictureFormat::BinaryText:
            LoadBinaryText();
            break;
        case PictureFormat::ArtWorx:
            LoadArtWorx();
            break;
        case PictureFormat::IceDraw:
            LoadIceDraw();
            break;
        case PictureFormat::TundraDraw:
            LoadTundraDraw();
            break;
        case PictureFormat::PcBoard:
            LoadPcBoard();
            break;
        case PictureFormat::NotArt:
            SayWhatItIs();
            break;
        default:
            LoadAnsiText();
            break;
    }
    SayColumnsLeftOut();
    CloseTextReader();
}
