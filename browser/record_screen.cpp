// The SAUCE record of a file in full, on a screen of its own: every field of the
// record in words, then every line of its comment block, read from the file as
// they are shown. Bytes of the record are shown as the CP437 glyphs they are.
// Up, Down, PgUp and PgDn move through a record longer than the screen; any other
// key goes back.

#include "browser/browser.h"

#include "platform/console.h"
#include "platform/display.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/sauce_record.h"

// The column where the values begin. The longest label with its colon, "File size:", takes 10
// characters, so at least two spaces follow every label.
const uint8_t RecordLabelWidth = 12;
const uint8_t RecordHeaderAttribute = 0x1F;  // white on blue, as the browser's caption
const uint8_t RecordTextAttribute = 0x07;
const uint8_t RecordLabelAttribute = 0x0B;  // bright cyan

static uint16_t LittleEndian16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// Each byte is widened before its shift: a plain int may have only 16 bits, and with 32 a top byte
// of 0x80 or more would run into the sign.
static uint32_t LittleEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Indexed by the record's data type byte, so the order is fixed. The lookup checks against the
// array's size, and a type beyond it is shown as a number.
static const char* const DataTypeNames[] = {"none",       "character", "bitmap",  "vector",    "audio",
                                            "BinaryText", "XBin",      "archive", "executable"};
static const char* const CharacterFileTypes[] = {"ASCII",  "ANSi", "ANSiMation", "RIPscrip",  "PCBoard",
                                                 "Avatar", "HTML", "source",     "TundraDraw"};

// Takes exactly count bytes, zero bytes and padding included, since the record's fields need not
// end in a zero.
template <uint8_t N>
static void AppendBytes(BoundedText<N>& text, const uint8_t* bytes, uint8_t count) {
    AppendText(text, TextRef(bytes, count));
}

// Line i of the record's fields, label and value.
void RecordFieldLine(const uint8_t* record, uint8_t i, BoundedText<80>& line) {
    // The order is that of the cases below, with "Comments" falling to the default: a label moved
    // or added here needs its case moved or added too.
    static const char* const Labels[RecordFieldLines] = {"Title", "Author", "Group", "Date",    "File size", "Type",
                                                         "Size",  "Flags",  "Font",  "Version", "Comments"};
    AssignText(line, Labels[i]);
    AppendByte(line, ':');
    while (line.Length < RecordLabelWidth) AppendByte(line, ' ');
    uint8_t dataType = record[SauceDataTypeOffset];
    uint8_t fileType = record[SauceFileTypeOffset];
    uint8_t flags = record[SauceFlagsOffset];
    // Only for these data types are the two size numbers columns and lines, and only for them are
    // the flags put into words.
    bool character = dataType == SauceCharacterData || dataType == SauceBinaryTextData || dataType == SauceXBinData;
    switch (i) {
        case 0:
            AppendBytes(line, record + SauceTitleOffset, SauceTitleLength);
            break;
        case 1:
            AppendBytes(line, record + SauceAuthorOffset, SauceAuthorLength);
            break;
        case 2:
            AppendBytes(line, record + SauceGroupOffset, SauceGroupLength);
            break;
        case 3: {
            const uint8_t* date = record + SauceDateOffset;
            // The date is split only when every byte is a digit: "19960315" becomes "1996-03-15",
            // while a blank or odd date is shown as its bytes stand.
            bool digits = true;
            for (uint8_t k = 0; k < SauceDateLength; k++) digits = digits && date[k] >= '0' && date[k] <= '9';
            if (!digits) {
                AppendBytes(line, date, SauceDateLength);
                break;
            }
            AppendBytes(line, date, 4);
            AppendByte(line, '-');
            AppendBytes(line, date + 4, 2);
            AppendByte(line, '-');
            AppendBytes(line, date + 6, 2);
            break;
        }
        case 4:
            // The size the record states, which is not compared with the file's real length.
            AppendDecimal(line, LittleEndian32(record + 90));
            AppendText(line, " bytes");
            break;
        case 5:
            if (dataType < sizeof DataTypeNames / sizeof DataTypeNames[0]) {
                AppendText(line, DataTypeNames[dataType]);
            } else {
                AppendText(line, "data type ");
                AppendDecimal(line, dataType);
            }
            AppendText(line, ", ");
            // The file type has a name only under character data. Under another data type the same
            // number means something else, so it is shown as a number: "BinaryText, file type 80".
            if (dataType == SauceCharacterData && fileType < sizeof CharacterFileTypes / sizeof CharacterFileTypes[0]) {
                AppendText(line, CharacterFileTypes[fileType]);
            } else {
                AppendText(line, "file type ");
                AppendDecimal(line, fileType);
            }
            break;
        case 6:
            // BinaryText keeps half its width in the file type byte: 80 there means 160 columns.
            // No height is shown for it.
            if (dataType == SauceBinaryTextData) {
                AppendDecimal(line, fileType * 2u);
                AppendText(line, " columns");
            } else {
                AppendDecimal(line, LittleEndian16(record + SauceWidthOffset));
                AppendText(line, character ? " columns x " : " x ");
                AppendDecimal(line, LittleEndian16(record + SauceWidthOffset + 2));
                if (character) AppendText(line, " lines");
            }
            break;
        case 7:
            if (!character) {
                AppendText(line, "none");
                break;
            }
            AppendText(line, flags & SauceNonBlink ? "iCE colours" : "blinking");
            // The letter spacing and the aspect are fields of more than one bit, so each is
            // compared as a whole under its mask. A value without a text here adds nothing to the
            // line.
            if ((flags & SauceLetterSpacingMask) == SauceLetterSpacing8) AppendText(line, ", 8-pixel letters");
            if ((flags & SauceLetterSpacingMask) == SauceLetterSpacing9) AppendText(line, ", 9-pixel letters");
            if ((flags & SauceAspectMask) == SauceAspectStretch) AppendText(line, ", a 4:3 screen's aspect");
            if ((flags & SauceAspectMask) == 0x10) AppendText(line, ", square pixels");
            break;
        case 8: {
            const uint8_t* font = record + SauceTypeInfoTextOffset;
            // The name ends at the first zero byte or fills the whole field, so the length is
            // tested before the byte is read.
            uint8_t length = 0;
            while (length < SauceTypeInfoTextLength && font[length] != 0) length++;
            if (length == 0) AppendText(line, "(none named)");
            AppendBytes(line, font, length);
            break;
        }
        case 9:
            AppendBytes(line, record + 5, 2);
            break;
        default:
            AppendDecimal(line, record[SauceCommentsOffset]);
            AppendText(line, record[SauceCommentsOffset] == 1 ? " line" : " lines");
            break;
    }
}

// Comment line n of the file's block, when the block is there ("COMNT" in front
// of its lines); false, and nothing read, when it is not.
static bool ReadCommentLine(TextRef name, uint8_t lines, uint8_t n, uint8_t* bytes) {
    FileHandle file = OpenFile(name, FileAccess::ReadOnly);
    // Returns before there is a handle to close.
    if (PendingIoError() != 0) return false;
    uint32_t length = FileLength(file);
    // The block is found by counting back from the end of the file, with the record as its last
    // bytes: two lines of 64 bytes make 5 + 128 + 128 = 261.
    uint32_t block = SauceCommentIdBytes + static_cast<uint32_t>(lines) * SauceCommentLineBytes + SauceRecordBytes;
    bool found = false;
    // In a shorter file length - block would wrap round to a huge offset.
    if (length >= block) {
        uint8_t id[SauceCommentIdBytes];
        SeekTo(file, length - block);
        ReadBytes(file, id, SauceCommentIdBytes, ShortRead::IsError);
        found = id[0] == 'C' && id[1] == 'O' && id[2] == 'M' && id[3] == 'N' && id[4] == 'T';
        if (found) {
            SeekTo(file, length - block + SauceCommentIdBytes + static_cast<uint32_t>(n) * SauceCommentLineBytes);
            ReadBytes(file, bytes, SauceCommentLineBytes, ShortRead::IsError);
        }
    }
    CloseFile(file);
    // An error left by the seeks, the reads or the close would otherwise be taken for a failure of
    // the next file operation.
    DiscardPendingIoError();
    return found;
}

// Rows count from 1 and a cell is two bytes, character then attribute: row 3 of 80 columns starts
// at offset 320. The whole row is filled first, so a shorter text leaves nothing of the line
// before it.
static void StoreLine(uint8_t columns, uint8_t row, TextRef text, uint8_t attribute) {
    uint16_t offset = static_cast<uint16_t>((row - 1) * columns * 2);
    FillVideoWords(ColourTextSegment, offset, static_cast<uint16_t>(attribute << 8 | ' '), columns);
    // The first and last columns stay blank; at 80 columns, 78 bytes of the text are shown and the
    // rest is cut.
    for (uint8_t i = 0; i < text.Length && i + 2 < columns; i++) {
        StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(offset + 2 * (i + 1)), text.Chars[i]);
        StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(offset + 2 * (i + 1) + 1), attribute);
    }
}

// Redraws the whole screen after each movement key and returns on any other. A null record is
// allowed and gives a single line saying so. fileName is what gets opened for the comments;
// shownName appears only in the caption.
void ShowRecord(const uint8_t* record, TextRef fileName, TextRef shownName, uint8_t columns, uint8_t rows) {
    uint8_t comments = record ? record[SauceCommentsOffset] : 0;
    // Comments add a heading besides their own lines: 11 fields and 3 comments make 15 lines, no
    // comments just 11.
    uint16_t total = static_cast<uint16_t>(record ? RecordFieldLines + (comments > 0 ? 1 + comments : 0) : 1);
    // The caption and the key help take the top and bottom rows: 25 rows leave 23.
    uint8_t room = static_cast<uint8_t>(rows - 2);
    uint16_t first = 0;
    for (;;) {
        BoundedText<80> line;
        AssignText(line, "SAUCE record of ");
        AppendText(line, shownName);
        StoreLine(columns, 1, line, RecordHeaderAttribute);
        for (uint8_t r = 0; r < room; r++) {
            uint16_t i = static_cast<uint16_t>(first + r);
            // Rows past the last line are stored empty too, which wipes what an earlier position
            // showed there.
            line.Length = 0;
            uint8_t attribute = RecordTextAttribute;
            if (!record) {
                if (i == 0) AssignText(line, "(none: the file has no SAUCE record)");
            } else if (i < RecordFieldLines) {
                RecordFieldLine(record, static_cast<uint8_t>(i), line);
            } else if (i == RecordFieldLines && i < total) {
                attribute = RecordLabelAttribute;
                AssignText(line, "Comments");
            } else if (i < total) {
                uint8_t bytes[SauceCommentLineBytes];
                // The index skips the fields and the heading. The file is opened afresh for each
                // comment row at every redraw, so no room is kept for the block.
                if (ReadCommentLine(fileName, comments, static_cast<uint8_t>(i - RecordFieldLines - 1), bytes)) {
                    AppendText(line, TextRef(bytes, SauceCommentLineBytes));
                } else {
                    AssignText(line, "(the file holds no comment block)");
                }
            }
            StoreLine(columns, static_cast<uint8_t>(2 + r), line, attribute);
        }
        AssignText(line, "Up Down PgUp PgDn: the lines    any other key: back");
        StoreLine(columns, rows, line, RecordHeaderAttribute);
        uint8_t key = ReadKeyByte();
        // A special key arrives as a zero byte and then its scan code; left unread, the second
        // byte would pass for the next key. An ordinary key leaves scan at 0 and so ends the loop.
        uint8_t scan = key == 0 ? ReadKeyByte() : 0;
        // The furthest first line that still fills the screen: 40 lines in 23 rows give 17, and a
        // record that fits does not move.
        int32_t last = total > room ? total - room : 0;
        int32_t to = first;
        if (scan == ScanUp) to -= 1;
        else if (scan == ScanDown) to += 1;
        else if (scan == ScanPgUp) to -= room;
        else if (scan == ScanPgDn) to += room;
        else return;
        if (to < 0) to = 0;
        if (to > last) to = last;
        first = static_cast<uint16_t>(to);
    }
}
