// The selection screen: the title picture with a seven-line list window at rows
// 15 to 21, the highlighted entry in bright white on green, its neighbours in
// light grey, the rest in dark grey. Where the machine keeps long names, the list
// shows them and row 25 says where the user is; letters find, "/" filters, Tab
// sorts, F1 and "?" show the keys, and an entry that cannot be shown says why.

#include "browser/browser.h"

#include "platform/console.h"
#include "platform/control_bytes.h"
#include "platform/display.h"
#include "platform/dos_files.h"
#include "platform/file_signatures.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/sauce_record.h"

BrowserState Browser;

static BoundedText<255> ListLine;

const uint8_t ListFirstRow = 15;
const uint8_t ListColumn = 4;
const uint8_t UsualColumns = 80;  // the screen of mode 3, the PC's
const uint8_t UsualRows = 25;
const uint8_t RowsBesideList = 18;    // the title picture's 14 rows above it, 4 rows below
const uint8_t ColumnsBesideList = 6;  // 3 on either side
const uint8_t KindTextPosition = 17;  // "DIR", "Drive" or the title, on 80 columns
const uint8_t LongNameWidth = 15;     // a long name ends before the title's column on 80 columns
const uint8_t ElisionMark = '~';      // stands for the middle of a name too long to show
const uint8_t AuthorPosition = 54;    // on 80 columns
const uint8_t GroupRoom = 22;         // the group column and the blanks before it, on a wide screen
const uint8_t MostNameWidth = 48;     // beyond it the columns of title, author and group move no further

// What the browser lays out on the screen it has: 80 x 25 as mode 3 has it, or,
// where the machine has room for more, all of it: more lines, a wider name and
// the group beside title and author.
static struct {
    uint8_t Columns, Rows;               // 0 at the start of a call, until it lays itself out
    uint8_t ListLines;                   // Rows - 18: 7 on 25 rows
    uint8_t LineLength;                  // Columns - 6: 74 on 80 columns
    uint8_t NameWidth;                   // cells of a long name
    uint8_t TitleAt, AuthorAt, GroupAt;  // positions in the line; GroupAt 0: no group column
    uint8_t PanelAt, PanelWidth;         // the description's panel beside the list; 0: none
    bool PanelDrawn;                     // the panel shows the description since the frame was drawn
    int16_t DescribedSlot;               // the catalogue slot of the description, -1 for none
} Layout;

// The folder's description (its FILE_ID.DIZ, else its NFO) beside the list, where
// the screen has room for the list's 80 columns and a panel of PanelLeastWidth:
// the panel takes the columns beyond 80, up to an NFO's 80.
const uint8_t PanelLeastWidth = 45;  // a FILE_ID.DIZ's lines
const uint8_t PanelMostWidth = 80;
static void FindDescription();

// Positions are 1-based, as the line is laid out on the screen from column 4.
static void PutText(uint8_t position, const uint8_t* bytes, uint8_t count) {
    for (uint8_t i = 0; i < count && position + i <= Layout.LineLength; i++)
        ListLine.Chars[position - 1 + i] = bytes[i];
}

static void PutText(uint8_t position, const char* text) {
    while (*text && position <= Layout.LineLength) ListLine.Chars[position++ - 1] = static_cast<uint8_t>(*text++);
}

// A long name shown in width cells: as it is when it fits, else its start, "~"
// and its extension (when that is short enough to leave room for a start).
static void ElideName(TextRef name, uint8_t width, uint8_t* cells, uint8_t& count) {
    if (name.Length <= width) {
        for (uint8_t i = 0; i < name.Length; i++) cells[i] = name.Chars[i];
        count = name.Length;
        return;
    }
    uint8_t extension = 0;
    for (uint8_t i = name.Length; i-- > 1;) {
        if (name.Chars[i] == '.') {
            extension = static_cast<uint8_t>(name.Length - i);
            break;
        }
    }
    if (extension > width / 2) extension = 0;
    uint8_t start = static_cast<uint8_t>(width - 1 - extension);
    for (uint8_t i = 0; i < start; i++) cells[i] = name.Chars[i];
    cells[start] = ElisionMark;
    for (uint8_t i = 0; i < extension; i++) cells[start + 1 + i] = name.Chars[name.Length - extension + i];
    count = width;
}

static bool IsForeign(uint16_t slot) { return LongNamesKept() && FactsOf(slot).Foreign != NotForeign; }

static void BuildListLine(int16_t index) {
    ListLine.Length = Layout.LineLength;
    for (uint8_t i = 0; i < Layout.LineLength; i++) ListLine.Chars[i] = ' ';
    if (index > Browser.BottomIndex) return;
    uint16_t slot = SlotAt(index);
    DirEntry& entry = Catalogue.Entries[slot];
    ProbeSlot(slot);
    if (LongNamesKept()) {
        uint8_t count;
        ElideName(ShownNameOf(slot), Layout.NameWidth, ListLine.Chars, count);
    } else {
        PutText(1, entry.Name.Chars, entry.Name.Length);
    }
    if (IsForeign(slot)) {
        PutText(Layout.TitleAt, ForeignKindText(FactsOf(slot).Foreign));
    } else if (entry.Kind == EntryKind::Directory) {
        PutText(Layout.TitleAt, reinterpret_cast<const uint8_t*>("DIR"), 3);
    } else if (entry.Kind == EntryKind::Drive) {
        PutText(Layout.TitleAt, reinterpret_cast<const uint8_t*>("Drive"), 5);
    } else if (entry.Kind == EntryKind::SauceFile) {
        PutText(Layout.TitleAt, entry.TailBytes + SauceTitleOffset, SauceTitleLength);
        PutText(Layout.AuthorAt, entry.TailBytes + SauceAuthorOffset, SauceAuthorLength);
        if (Layout.GroupAt) PutText(Layout.GroupAt, entry.TailBytes + SauceGroupOffset, SauceGroupLength);
    }
}

// A file drift does not draw is dimmed: grey in the highlight, dark grey elsewhere.
static void SetLineColours(int16_t index) {
    bool dimmed = index <= Browser.BottomIndex && IsForeign(SlotAt(index));
    if (index == Browser.CursorIndex) {
        SetForeground(dimmed ? 7 : 15);
        SetBackground(2);
    } else if (index == Browser.CursorIndex - 1 || index == Browser.CursorIndex + 1) {
        SetForeground(dimmed ? 8 : 7);
        SetBackground(0);
    } else {
        SetForeground(8);  // keeps the background, which is black here
    }
}

static void BringIndicesIntoLine() {
    if (Browser.TopIndex < 0) Browser.TopIndex = 0;
    Browser.BottomIndex = Browser.TopIndex + (Layout.ListLines - 1);
    if (Browser.BottomIndex > Browser.ListedCount - 1)
        Browser.BottomIndex = static_cast<int16_t>(Browser.ListedCount - 1);
    if (Browser.CursorIndex < Browser.TopIndex) Browser.CursorIndex = Browser.TopIndex;
    if (Browser.CursorIndex > Browser.BottomIndex) Browser.CursorIndex = Browser.BottomIndex;
    // A filter that keeps nothing leaves an empty list: the highlight waits at 0.
    if (Browser.CursorIndex < 0) Browser.CursorIndex = 0;
}

static void DrawList() {
    SetBackground(0);
    uint8_t row = ListFirstRow;
    for (int16_t i = Browser.TopIndex; i <= Browser.TopIndex + (Layout.ListLines - 1); i++) {
        BuildListLine(i);
        MoveConsoleCursor(ListColumn, row);
        SetLineColours(i);
        // Every byte one cell: a title's control bytes show as their glyphs.
        WriteConsoleGlyphs(ListLine);
        // A display that shows the disk's own names shows this one as it is.
        if (LongNamesKept() && !IoErrorPending()) {
            TextRef own = i <= Browser.BottomIndex ? OwnNameOf(SlotAt(i)) : TextRef(ListLine.Chars, 0);
            LabelCells(ListColumn, row, Layout.NameWidth, own);
        }
        row++;
    }
}

static bool NoticeShown;  // the notice of a cut directory stands on the blank row under the list

static void PutNumber(uint8_t& position, uint16_t number) {
    uint8_t digits[5], count = 0;
    do {
        digits[count++] = static_cast<uint8_t>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0) ListLine.Chars[position++ - 1] = digits[--count];
}

// A directory cut to the entries the catalogue holds says so under the list, which
// stays as it is; a directory that is not cut leaves the template's blank row.
static void ShowCutNotice() {
    if (Catalogue.Cut == NoticeShown) return;
    ListLine.Length = Layout.LineLength;
    for (uint8_t i = 0; i < Layout.LineLength; i++) ListLine.Chars[i] = ' ';
    if (Catalogue.Cut) {
        const char* before = "First ";
        const char* after = " entries only: start drift with a pattern (A*.ANS) for the rest";
        uint8_t position = 1;
        for (const char* c = before; *c; c++) ListLine.Chars[position++ - 1] = static_cast<uint8_t>(*c);
        PutNumber(position, CatalogueRoom.MostEntries);
        for (const char* c = after; *c; c++) ListLine.Chars[position++ - 1] = static_cast<uint8_t>(*c);
    }
    MoveConsoleCursor(ListColumn, static_cast<uint8_t>(Layout.Rows - 3));
    SetForeground(7);
    SetBackground(0);
    WriteConsoleGlyphs(ListLine);
    NoticeShown = Catalogue.Cut;
}

static int16_t StepFor(uint8_t scanCode) {
    switch (scanCode) {
        case ScanUp:
            return -1;
        case ScanPgUp:
            return -static_cast<int16_t>(Layout.ListLines);
        case ScanDown:
            return 1;
        case ScanPgDn:
            return Layout.ListLines;
        default:
            return 0;
    }
}

static void MoveHighlight(uint8_t scanCode) {
    int16_t step = StepFor(scanCode);
    Browser.CursorIndex += step;
    if (Browser.CursorIndex < 0) Browser.CursorIndex = 0;
    if (Browser.CursorIndex > Browser.ListedCount - 1)
        Browser.CursorIndex = static_cast<int16_t>(Browser.ListedCount - 1);
    if (Browser.CursorIndex < 0) Browser.CursorIndex = 0;
    // The window moves by the same step, and only when the cursor has left it.
    if (Browser.TopIndex > Browser.CursorIndex) Browser.TopIndex += step;
    if (Browser.BottomIndex < Browser.CursorIndex) Browser.TopIndex += step;
    if (scanCode == ScanHome) {
        Browser.TopIndex = 0;
        Browser.CursorIndex = 0;
    }
    if (scanCode == ScanEnd) {
        // One past the last entry: the next pass brings it back onto the last line.
        Browser.TopIndex = static_cast<int16_t>(Browser.ListedCount - Layout.ListLines);
        Browser.CursorIndex = static_cast<int16_t>(Browser.ListedCount);
    }
}

// The highlight on list index i, the window moved to show it when it did not.
static void ShowAt(int16_t index) {
    Browser.CursorIndex = index;
    if (index >= Browser.TopIndex && index < Browser.TopIndex + Layout.ListLines) return;
    Browser.TopIndex = static_cast<int16_t>(index - Layout.ListLines / 2);
    int16_t last = static_cast<int16_t>(Browser.ListedCount - Layout.ListLines);
    if (Browser.TopIndex > last) Browser.TopIndex = last;
    if (Browser.TopIndex < 0) Browser.TopIndex = 0;
}

static void SayAbout(TextRef name, const char* what);

// The notice for a name whose open or change of directory just failed, where the
// disk says why: the name, what, and the disk's words. False where it does not.
static bool SayWhy(TextRef name, const char* what) {
    BoundedText<80> why;
    if (!DiskFailureText(why)) return false;
    SayAbout(name, what);
    AppendText(Browser.Notice, why);
    return true;
}

// Enter on a directory or drive: change to it, or back to StartState.Directory when that
// fails, and list the new catalogue from its first entry. Where long names are
// kept, going up puts the highlight on the directory left, and a filter made for
// one directory is not carried into the next.
static void EnterDirectory(const BoundedText<12>& name) {
    BoundedText<12> left;
    left.Length = 0;
    bool up = LongNamesKept() && SameText(name, "..");
    if (up) {
        BoundedText<79> path;
        GetCurrentDirectory(0, path);
        uint8_t start = path.Length;
        while (start > 0 && path.Chars[start - 1] != '\\') start--;
        AssignText(left, TextRef(path.Chars + start, static_cast<uint8_t>(path.Length - start)));
    }
    // Only the failure of this change may send the browser back: an older code
    // left pending elsewhere is discarded first.
    DiscardPendingIoError();
    ChangeDirectory(name);
    if (PendingIoError() > 0) {
        // Where the disk says why (a damaged archive), the browser stays where it
        // is and says it; elsewhere it goes back to StartState.Directory.
        uint16_t slot = Browser.ListedCount > 0 ? SlotAt(Browser.CursorIndex) : 0;
        bool shown = Browser.ListedCount > 0 && SameText(Catalogue.Entries[slot].Name, name);
        if (LongNamesKept() && SayWhy(shown ? ShownNameOf(slot) : TextRef(name), " cannot be opened: ")) return;
        ChangeDirectory(StartState.Directory);
    }
    if (LongNamesKept()) Browser.ListFilter.Length = 0;
    BuildCatalogue();
    FindDescription();
    Browser.TopIndex = 0;
    Browser.CursorIndex = 0;
    if (!up) return;
    for (uint16_t slot = 0; slot < Catalogue.EntryCount; slot++) {
        if (Catalogue.Entries[slot].Kind == EntryKind::Directory && SameText(Catalogue.Entries[slot].Name, left)) {
            int16_t index = ListIndexOf(slot);
            if (index >= 0) ShowAt(index);
            return;
        }
    }
}

// ---- the browser of a machine that keeps long names ----

const uint8_t StatusAttribute = 0x07;   // light grey on black
const uint8_t NoticeAttribute = 0x0E;   // yellow on black: a message, until the next key
const uint8_t CaptionAttribute = 0x1F;  // white on blue, as the caption on the bar
const uint8_t BarCell = 0xDB;           // the bars under the list: full blocks in blue
const uint8_t BarAttribute = 0x01;
const uint8_t TitleRows = 15;  // of the screen image: the title picture, the list's first row

static BoundedText<40> FindText;  // the letters typed to find an entry
static bool FilterTyping;         // after "/": letters go to the filter

// Cells straight into video memory, at the screen's width: row 25 and the wide
// screen's frame, which the console (scrolling at the last cell) would not take.
static void StoreRow(uint8_t row, uint8_t column, TextRef text, uint8_t attribute) {
    uint16_t offset = static_cast<uint16_t>(((row - 1) * Layout.Columns + (column - 1)) * 2);
    for (uint8_t i = 0; i < text.Length && column + i <= Layout.Columns; i++) {
        StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(offset + 2 * i), text.Chars[i]);
        StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(offset + 2 * i + 1), attribute);
    }
}

static void FillRow(uint8_t row, uint8_t character, uint8_t attribute) {
    uint16_t offset = static_cast<uint16_t>((row - 1) * Layout.Columns * 2);
    FillVideoWords(ColourTextSegment, offset, static_cast<uint16_t>(attribute << 8 | character), Layout.Columns);
}

static const char* const SortNames[SortKeyCount] = {"name", "title", "author", "group", "date", "size"};

// The last row: the notice, or what is being typed, or the directory's path (its
// end, when it is too long) with the order, the filter and the highlight's place.
static void DrawStatus() {
    BoundedText<255> line;
    line.Length = 0;
    uint8_t attribute = StatusAttribute;
    if (Browser.Notice.Length > 0) {
        AssignText(line, Browser.Notice);
        attribute = NoticeAttribute;
    } else if (FilterTyping) {
        AssignText(line, "Show only names holding: ");
        AppendText(line, Browser.ListFilter);
        AppendText(line, "_   (Enter keeps it, Esc drops it)");
    } else if (FindText.Length > 0) {
        AssignText(line, "Find: ");
        AppendText(line, FindText);
    } else {
        BoundedText<80> right;
        right.Length = 0;
        if (Browser.ListFilter.Length > 0) {
            AppendText(right, "  /");
            AppendText(right, Browser.ListFilter);
        }
        if (Browser.ListSort != SortKey::ByName) {
            AppendText(right, "  by ");
            AppendText(right, SortNames[static_cast<uint8_t>(Browser.ListSort)]);
        }
        AppendText(right, "  entry ");
        AppendDecimal(right, Browser.ListedCount > 0 ? static_cast<uint16_t>(Browser.CursorIndex + 1) : 0);
        AppendText(right, " of ");
        AppendDecimal(right, Browser.ListedCount);
        BoundedText<255> path;
        GetLongCurrentDirectory(path);
        uint8_t room = static_cast<uint8_t>(Layout.Columns - 1 - right.Length);
        if (path.Length > room) {
            AppendText(line, "...");
            AppendText(line, TextRef(path.Chars + path.Length - (room - 3), static_cast<uint8_t>(room - 3)));
        } else {
            AppendText(line, path);
        }
        while (line.Length < Layout.Columns - right.Length) AppendByte(line, ' ');
        AppendText(line, right);
    }
    while (line.Length < Layout.Columns) AppendByte(line, ' ');
    StoreRow(Layout.Rows, 1, line, attribute);
}

static const char* const HelpLines[] = {
    "Keys of the list",
    "",
    "Up Down PgUp PgDn      move the highlight",
    "Home End               the first and the last entry",
    "Enter                  open the folder, or show the picture",
    "Backspace              up to the folder above",
    "letters                to the first name (or title) beginning with them",
    "/                      show only the entries holding a text",
    "Tab                    sort by name, title, author, group, date, size",
    "Esc                    drop the letters or the filter, else leave drift",
    "F2                     the SAUCE record of the file in full",
    "F3                     the folder's description: FILE_ID.DIZ, else its NFO",
    "F1 ?                   these keys",
    "",
    "Keys of a picture",
    "",
    "Up Down PgUp PgDn      glide; Left Right across a wide picture",
    "Home End, Enter Space  the top and the bottom; stop",
    "B, Tab                 blinking or bright backgrounds; the status line",
    "] [, W                 the next, the previous picture; the slideshow",
    "F2, Esc q              the SAUCE record; back to the list",
    "",
    "Files drift does not draw are listed dim, with what they are.",
};
const uint8_t HelpFirstRow = 2;
const uint8_t HelpWidth = 74;
const uint8_t HelpAttribute = 0x1F;

static void DrawFrame();

// The keys on a panel over the title picture, until any key; then the screen again.
static void ShowKeys() {
    uint8_t row = HelpFirstRow;
    uint8_t column = static_cast<uint8_t>((Layout.Columns - HelpWidth) / 2 + 1);
    BoundedText<80> line;
    for (const char* text : HelpLines) {
        AssignText(line, "  ");
        AppendText(line, text);
        while (line.Length < HelpWidth) AppendByte(line, ' ');
        StoreRow(row++, column, line, HelpAttribute);
    }
    AssignText(line, "  Any key: back to the list");
    while (line.Length < HelpWidth) AppendByte(line, ' ');
    StoreRow(row, column, line, HelpAttribute);
    if (ReadKeyByte() == 0) ReadKeyByte();
    DrawFrame();
}

// The screen image around the list: on 80 x 25 the template as it stands; on a
// larger screen its title picture in the middle of the top rows, the rows down to
// the list's end blank, and the two bars stretched across under the list.
static void DrawFrame() {
    Layout.PanelDrawn = false;
    if (Layout.Columns == UsualColumns && Layout.Rows == UsualRows) {
        CopyToVideo(ColourTextSegment, 0, BrowserTemplate, BrowserTemplateBytes);
    } else {
        uint8_t left = static_cast<uint8_t>((Layout.Columns - UsualColumns) / 2 + 1);
        for (uint8_t row = 1; row <= Layout.Rows - 3; row++) {
            FillRow(row, ' ', DosTextAttribute);
            if (row > TitleRows) continue;
            uint16_t offset = static_cast<uint16_t>(((row - 1) * Layout.Columns + (left - 1)) * 2);
            CopyToVideo(ColourTextSegment, offset, BrowserTemplate + (row - 1) * BytesPerRow, BytesPerRow);
        }
        FillRow(static_cast<uint8_t>(Layout.Rows - 2), BarCell, BarAttribute);
        FillRow(static_cast<uint8_t>(Layout.Rows - 1), BarCell, BarAttribute);
    }
    if (!LongNamesKept()) return;
    BoundedText<80> caption;
    AssignText(caption, "  Enter open   letters find   / filter   Tab sort   F1 ? keys   Esc leave  ");
    StoreRow(static_cast<uint8_t>(Layout.Rows - 1), static_cast<uint8_t>((Layout.Columns - caption.Length) / 2 + 1),
             caption, CaptionAttribute);
}

// The screen the machine gives now, laid out, and drawn when it is new: false
// when it is the one already drawn.
static bool TakeScreen() {
    uint8_t columns = UsualColumns, rows = UsualRows;
    if (LongNamesKept()) RoomForTextScreen(columns, rows);
    uint8_t room = static_cast<uint8_t>(columns - UsualColumns);
    uint8_t panel = Layout.DescribedSlot >= 0 && room > PanelLeastWidth ? static_cast<uint8_t>(room - 1) : 0;
    if (panel > PanelMostWidth) panel = PanelMostWidth;
    if (columns == Layout.Columns && rows == Layout.Rows && panel == Layout.PanelWidth) return false;
    if (Layout.Columns != 0 || columns != UsualColumns || rows != UsualRows) SetTextScreen(columns, rows);
    Layout.Columns = columns;
    Layout.Rows = rows;
    Layout.ListLines = static_cast<uint8_t>(rows - RowsBesideList);
    // The panel and a column before it come off the list's columns.
    Layout.PanelWidth = panel;
    uint8_t listColumns = static_cast<uint8_t>(panel ? columns - panel - 1 : columns);
    Layout.PanelAt = static_cast<uint8_t>(panel ? listColumns + 1 : 0);
    Layout.LineLength = static_cast<uint8_t>(listColumns - ColumnsBesideList);
    Layout.NameWidth = LongNamesKept() ? LongNameWidth : 12;
    Layout.GroupAt = 0;
    // The columns a wider screen has beyond 80 go to the group (once the name has
    // had ten of them) and to the name, up to its widest.
    uint8_t extra = static_cast<uint8_t>(Layout.LineLength - (UsualColumns - ColumnsBesideList));
    bool group = LongNamesKept() && extra >= GroupRoom + 10;
    if (group) extra = static_cast<uint8_t>(extra - GroupRoom);
    if (!LongNamesKept()) extra = 0;
    if (extra > MostNameWidth - Layout.NameWidth) extra = static_cast<uint8_t>(MostNameWidth - Layout.NameWidth);
    Layout.NameWidth = static_cast<uint8_t>(Layout.NameWidth + extra);
    Layout.TitleAt = static_cast<uint8_t>(KindTextPosition + extra);
    Layout.AuthorAt = static_cast<uint8_t>(AuthorPosition + extra);
    if (group) Layout.GroupAt = static_cast<uint8_t>(Layout.AuthorAt + GroupRoom);
    DrawFrame();
    NoticeShown = false;
    return true;
}

// The list shown afresh (a new order or filter), the highlight kept on its entry.
static void Rearrange() {
    int16_t slot = Browser.CursorIndex < Browser.ListedCount ? static_cast<int16_t>(SlotAt(Browser.CursorIndex)) : -1;
    ArrangeList();
    int16_t index = slot >= 0 ? ListIndexOf(static_cast<uint16_t>(slot)) : -1;
    ShowAt(index >= 0 ? index : 0);
}

static void SayAbout(TextRef name, const char* what) {
    uint8_t cells[40];
    uint8_t count;
    ElideName(name, sizeof cells, cells, count);
    AssignText(Browser.Notice, TextRef(cells, count));
    AppendText(Browser.Notice, what);
}

// Whether the highlighted file can be shown; where it cannot, the notice says why.
static bool Showable(uint16_t slot) {
    TextRef name = ShownNameOf(slot);
    DiscardPendingIoError();
    FileHandle file = OpenFile(Catalogue.Entries[slot].Name, FileAccess::ReadOnly);
    uint8_t code = PendingIoError();
    if (code == DosFileNotFound || code == DosPathNotFound) {
        SayAbout(name, " is no longer there");
    } else if (code == DosAccessDenied) {
        SayAbout(name, " cannot be read: no permission");
    } else if (code != 0) {
        if (!SayWhy(name, " cannot be read: ")) SayAbout(name, " cannot be opened");
    } else {
        uint32_t length = FileLength(file);
        CloseFile(file);
        DiscardPendingIoError();
        ProbeSlot(slot);
        if (length == 0) {
            SayAbout(name, " is empty");
        } else if (FactsOf(slot).Foreign >= FirstSignature) {
            uint8_t signature = static_cast<uint8_t>(FactsOf(slot).Foreign - FirstSignature + 1);
            SayAbout(name, " is ");
            AppendText(Browser.Notice, FileSignatureArticle(signature));
            AppendByte(Browser.Notice, ' ');
            AppendText(Browser.Notice, FileSignatureText(signature));
            AppendText(Browser.Notice, ", not text art");
        } else {
            return true;
        }
    }
    return false;
}

static bool IsTyped(uint8_t key) { return key >= 0x20 && key < 0x7F; }

// The file describing the folder (or the archive) shown: its FILE_ID.DIZ, else
// the first of its .NFO files; -1 when it has neither.
static int16_t DescriptionSlot() {
    int16_t nfo = -1;
    for (uint16_t slot = 0; slot < Catalogue.EntryCount; slot++) {
        const DirEntry& entry = Catalogue.Entries[slot];
        if (entry.Kind != EntryKind::SauceFile && entry.Kind != EntryKind::PlainFile) continue;
        if (SameText(entry.Name, "FILE_ID.DIZ")) return static_cast<int16_t>(slot);
        uint8_t n = entry.Name.Length;
        if (nfo < 0 && n > 4 && SameText(TextRef(entry.Name.Chars + n - 4, 4), ".NFO"))
            nfo = static_cast<int16_t>(slot);
    }
    return nfo;
}

static void FindDescription() { Layout.DescribedSlot = LongNamesKept() ? DescriptionSlot() : -1; }

// What a key leaves the browser doing.
enum class Step : uint8_t { Browsing, Leaving, Viewing };

// The keys of the long-name browser that the PC's does not have. True when the key
// was taken; step is set when the browser is to return.
static bool TakeHostKey(uint8_t& key, uint8_t scanCode, Step& step) {
    // A click selects the entry of its line; a double click opens it as Enter does.
    if (key == 0 && (scanCode == ScanClick || scanCode == ScanDoubleClick)) {
        FilterTyping = false;
        FindText.Length = 0;
        uint8_t column, row;
        ClickedCell(column, row);
        int16_t index = static_cast<int16_t>(Browser.TopIndex + (row - ListFirstRow));
        if (row < ListFirstRow || row >= ListFirstRow + Layout.ListLines || index > Browser.BottomIndex) return true;
        if (Layout.PanelAt && column >= Layout.PanelAt) return true;  // on the description
        Browser.CursorIndex = index;
        if (scanCode == ScanClick) return true;
        key = KeyEnter;
        return false;
    }
    if (FilterTyping) {
        if (key == KeyEsc) {
            Browser.ListFilter.Length = 0;
            FilterTyping = false;
        } else if (key == KeyEnter) {
            FilterTyping = false;
            return true;
        } else if (key == KeyBackspace) {
            if (Browser.ListFilter.Length > 0) Browser.ListFilter.Length--;
        } else if (IsTyped(key)) {
            AppendByte(Browser.ListFilter, key);
        } else {
            FilterTyping = false;
            return false;  // a movement key: the filter stays and the highlight moves
        }
        Rearrange();
        return true;
    }
    if (key == KeyEsc) {
        if (FindText.Length > 0) {
            FindText.Length = 0;
        } else if (Browser.ListFilter.Length > 0) {
            Browser.ListFilter.Length = 0;
            Rearrange();
        } else {
            step = Step::Leaving;
        }
        return true;
    }
    if (key == 0 && scanCode == ScanF1) {
        ShowKeys();
        return true;
    }
    // F3: the pack's description, shown as the picture it is.
    if (key == 0 && scanCode == ScanF3) {
        int16_t slot = DescriptionSlot();
        if (slot < 0) {
            AssignText(Browser.Notice, "No FILE_ID.DIZ or .NFO in this folder");
        } else if (Showable(static_cast<uint16_t>(slot))) {
            AssignText(Browser.SelectedName, Catalogue.Entries[slot].Name);
            step = Step::Viewing;
        }
        return true;
    }
    if (key == KeyTab) {
        Browser.ListSort = static_cast<SortKey>((static_cast<uint8_t>(Browser.ListSort) + 1) % SortKeyCount);
        Rearrange();
        return true;
    }
    if (key == KeyBackspace) {
        if (FindText.Length > 0) {
            FindText.Length--;
            return true;
        }
        if (Browser.ListedCount > 0 && SameText(Catalogue.Entries[SlotAt(0)].Name, ".."))
            EnterDirectory(Catalogue.Entries[SlotAt(0)].Name);
        return true;
    }
    if (FindText.Length == 0 && key == '/') {
        FilterTyping = true;
        return true;
    }
    if (FindText.Length == 0 && key == '?') {
        ShowKeys();
        return true;
    }
    if (IsTyped(key) && (key != ' ' || FindText.Length > 0)) {
        AppendByte(FindText, key);
        int16_t index = FindListed(FindText);
        if (index >= 0) {
            ShowAt(index);
        } else {
            FindText.Length--;
            AssignText(Browser.Notice, "No name begins with ");
            AppendText(Browser.Notice, FindText);
            AppendByte(Browser.Notice, key);
        }
        return true;
    }
    FindText.Length = 0;  // any other key ends the finding
    return false;
}

// The description drawn into the panel as the CP437 text it is: line ends, tabs
// to the next eighth column, the colours of SGR (ESC [ codes m: 0, 1, 5, 7, 30-37,
// 40-47), other sequences skipped, the end at 1Ah; what does not fit is cut.
static void DrawDescription() {
    if (Layout.PanelWidth == 0 || Layout.PanelDrawn) return;
    Layout.PanelDrawn = true;
    BoundedText<255> blank;
    blank.Length = 0;
    while (blank.Length < Layout.PanelWidth) AppendByte(blank, ' ');
    for (uint8_t r = 0; r < Layout.ListLines; r++)
        StoreRow(static_cast<uint8_t>(ListFirstRow + r), Layout.PanelAt, blank, DosTextAttribute);
    DiscardPendingIoError();
    FileHandle file = OpenFile(Catalogue.Entries[Layout.DescribedSlot].Name, FileAccess::ReadOnly);
    if (PendingIoError() != 0) return;
    uint8_t attribute = DosTextAttribute, column = 0, row = 0, state = 0, code = 0;
    uint8_t bytes[128];
    bool ended = false;
    while (!ended && row < Layout.ListLines) {
        uint16_t count = ReadBytes(file, bytes, sizeof bytes, ShortRead::Counted);
        if (count == 0) break;
        for (uint16_t i = 0; i < count && !ended; i++) {
            uint8_t b = bytes[i];
            if (state == 1) {  // after ESC: "[" begins a sequence
                state = b == '[' ? 2 : 0;
                code = 0;
                continue;
            }
            if (state == 2) {  // the parameters, then the final byte
                if (b >= '0' && b <= '9') {
                    code = static_cast<uint8_t>(code * 10 + (b - '0'));
                    continue;
                }
                if (b == ';' || b == 'm') {
                    if (code == 0) attribute = DosTextAttribute;
                    if (code == 1) attribute |= 0x08;
                    if (code == 5) attribute |= 0x80;
                    if (code == 7)
                        attribute =
                            static_cast<uint8_t>((attribute & 0x88) | (attribute & 7) << 4 | (attribute >> 4 & 7));
                    if (code >= 30 && code <= 37)
                        attribute = static_cast<uint8_t>((attribute & 0xF8) | PcColourOfAnsi[code - 30]);
                    if (code >= 40 && code <= 47)
                        attribute = static_cast<uint8_t>((attribute & 0x8F) | PcColourOfAnsi[code - 40] << 4);
                    code = 0;
                    if (b == ';') continue;
                }
                if (b >= 0x40 && b <= 0x7E) state = 0;
                continue;
            }
            if (b == EndOfText) {
                ended = true;
            } else if (b == Escape) {
                state = 1;
            } else if (b == CarriageReturn) {
                column = 0;
            } else if (b == LineFeed) {
                if (++row >= Layout.ListLines) ended = true;
            } else if (b == Tab) {
                column = static_cast<uint8_t>((column / 8 + 1) * 8);
            } else if (column < Layout.PanelWidth) {
                uint16_t offset = static_cast<uint16_t>(
                    ((ListFirstRow + row - 1) * Layout.Columns + Layout.PanelAt - 1 + column) * 2);
                StoreVideoByte(ColourTextSegment, offset, b);
                StoreVideoByte(ColourTextSegment, static_cast<uint16_t>(offset + 1), attribute);
                column++;
            }
        }
    }
    CloseFile(file);
    DiscardPendingIoError();
}

static void DrawPass() {
    BringIndicesIntoLine();
    DrawList();
    ShowCutNotice();
    if (LongNamesKept()) DrawStatus();
    DrawDescription();
}

// Where the screen can change its size under the browser (a window or terminal
// resized), the wait for a key looks at it once a frame, at the vertical retrace,
// and lays the browser out afresh when it has.
static void AwaitKey() {
    if (!LongNamesKept()) return;
    while (!KeyWaiting()) {
        while ((ReadPortByte(InputStatusPort) & VerticalRetraceBit) != 0) {
        }
        while ((ReadPortByte(InputStatusPort) & VerticalRetraceBit) == 0) {
        }
        if (TakeScreen()) DrawPass();
    }
}

static void ShowRecordOf(uint16_t slot) {
    Browser.Notice.Length = 0;
    ProbeSlot(slot);
    const DirEntry& entry = Catalogue.Entries[slot];
    if (entry.Kind != EntryKind::SauceFile) {
        if (LongNamesKept()) {
            uint8_t cells[40];
            uint8_t count;
            ElideName(ShownNameOf(slot), sizeof cells, cells, count);
            AssignText(Browser.Notice, TextRef(cells, count));
            AppendText(Browser.Notice, " has no SAUCE record");
        }
        return;
    }
    ShowRecord(entry.TailBytes, entry.Name, ShownNameOf(slot), Layout.Columns, Layout.Rows);
    DrawFrame();
    NoticeShown = false;
}

// The viewer and the end of the program find mode 3's screen again.
static BrowserResult LeaveScreen(Step step) {
    if (Layout.Columns != UsualColumns || Layout.Rows != UsualRows) SetTextScreen(UsualColumns, UsualRows);
    return step == Step::Leaving ? BrowserResult::Left : BrowserResult::Picked;
}

BrowserResult RunBrowser() {
    Layout.Columns = 0;
    Layout.Rows = 0;
    FindDescription();
    TakeScreen();
    // What was being typed ends with a view; its notice stays until the next key.
    FindText.Length = 0;
    FilterTyping = false;
    SetBackground(0);
    for (;;) {
        // A screen that has grown or shrunk since the last key is laid out afresh.
        TakeScreen();
        DrawPass();
        AwaitKey();
        uint8_t key = ReadKeyByte();
        uint8_t scanCode = key == 0 ? ReadKeyByte() : 0;
        Step step = Step::Browsing;
        // F2: the highlighted file's SAUCE record in full, on every machine.
        if (key == 0 && scanCode == ScanF2 && Browser.ListedCount > 0) {
            ShowRecordOf(SlotAt(Browser.CursorIndex));
            continue;
        }
        if (LongNamesKept()) {
            Browser.Notice.Length = 0;
            if (TakeHostKey(key, scanCode, step)) {
                if (step == Step::Browsing) continue;
                return LeaveScreen(step);
            }
        } else if (key == KeyEsc) {
            step = Step::Leaving;
        }
        MoveHighlight(scanCode);
        if (key == KeyEnter && Browser.ListedCount > 0) {
            uint16_t slot = SlotAt(Browser.CursorIndex);
            DirEntry entry = Catalogue.Entries[slot];
            if (entry.Kind == EntryKind::Directory || entry.Kind == EntryKind::Drive) {
                EnterDirectory(entry.Name);
            } else if (!LongNamesKept() || Showable(slot)) {
                AssignText(Browser.SelectedName, entry.Name);
                step = Step::Viewing;
            }
        }
        if (step != Step::Browsing) return LeaveScreen(step);
    }
}

// Whether list index i is a picture the viewer can step to.
static bool IsPicture(int16_t index) {
    uint16_t slot = SlotAt(index);
    EntryKind kind = Catalogue.Entries[slot].Kind;
    if (kind != EntryKind::SauceFile && kind != EntryKind::PlainFile) return false;
    if (!LongNamesKept()) return true;
    bool showable = Showable(slot);
    Browser.Notice.Length = 0;
    return showable;
}

bool StepToPicture(int8_t step) {
    int16_t count = static_cast<int16_t>(Browser.ListedCount);
    int16_t index = Browser.CursorIndex;
    for (int16_t tried = 1; tried < count; tried++) {
        index = static_cast<int16_t>(index + step);
        if (index < 0) index = static_cast<int16_t>(count - 1);
        if (index >= count) index = 0;
        if (!IsPicture(index)) continue;
        ShowAt(index);
        // The viewer goes on with the list as the browser will draw it.
        BringIndicesIntoLine();
        AssignText(Browser.SelectedName, Catalogue.Entries[SlotAt(index)].Name);
        return true;
    }
    return false;
}

TextRef PickedName() {
    return Browser.ListedCount > 0 ? ShownNameOf(SlotAt(Browser.CursorIndex)) : TextRef(Browser.SelectedName);
}
