// The selection screen: the title picture with a seven-line list window at rows
// 15 to 21, the highlighted entry in bright white on green, its neighbours in
// light grey, the rest in dark grey.

#include "browser/browser.h"

#include "platform/console.h"
#include "platform/display.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/sauce_record.h"

BoundedText<14> SelectedName;
int16_t TopIndex;
int16_t BottomIndex;
int16_t CursorIndex;

static BoundedText<74> ListLine;

const uint8_t ListLines = 7;
const uint8_t ListFirstRow = 15;
const uint8_t ListColumn = 4;
const uint8_t ListLineLength = 74;
const uint8_t KindTextPosition = 17;  // "DIR", "Drive" or the title
const uint8_t AuthorPosition = 54;

// Positions are 1-based, as the line is laid out on the screen from column 4.
static void PutText(uint8_t position, const uint8_t* bytes, uint8_t count) {
    for (uint8_t i = 0; i < count; i++) ListLine.Chars[position - 1 + i] = bytes[i];
}

static void BuildListLine(int16_t index) {
    ListLine.Length = ListLineLength;
    for (uint8_t i = 0; i < ListLineLength; i++) ListLine.Chars[i] = ' ';
    if (index > BottomIndex) return;
    DirEntry& entry = Catalogue[index];
    if (entry.Kind == PlainFile && entry.SauceProbed == 0) ProbeSauce(entry);
    PutText(1, entry.Name.Chars, entry.Name.Length);
    if (entry.Kind == Directory) {
        PutText(KindTextPosition, reinterpret_cast<const uint8_t*>("DIR"), 3);
    } else if (entry.Kind == Drive) {
        PutText(KindTextPosition, reinterpret_cast<const uint8_t*>("Drive"), 5);
    } else if (entry.Kind == SauceFile) {
        PutText(KindTextPosition, entry.TailBytes + SauceTitleOffset, SauceTitleLength);
        PutText(AuthorPosition, entry.TailBytes + SauceAuthorOffset, SauceAuthorLength);
    }
}

static void SetLineColours(int16_t index) {
    if (index == CursorIndex) {
        SetForeground(15);
        SetBackground(2);
    } else if (index == CursorIndex - 1 || index == CursorIndex + 1) {
        SetForeground(7);
        SetBackground(0);
    } else {
        SetForeground(8);  // keeps the background, which is black here
    }
}

static void BringIndicesIntoLine() {
    if (TopIndex < 0) TopIndex = 0;
    BottomIndex = TopIndex + (ListLines - 1);
    if (BottomIndex > EntryCount - 1) BottomIndex = EntryCount - 1;
    if (CursorIndex < TopIndex) CursorIndex = TopIndex;
    if (CursorIndex > BottomIndex) CursorIndex = BottomIndex;
}

static void DrawList() {
    SetBackground(0);
    uint8_t row = ListFirstRow;
    for (int16_t i = TopIndex; i <= TopIndex + (ListLines - 1); i++) {
        BuildListLine(i);
        MoveConsoleCursor(ListColumn, row);
        SetLineColours(i);
        // Every byte one cell: a title's control bytes show as their glyphs.
        WriteConsoleGlyphs(ListLine);
        row++;
    }
}

const uint8_t NoticeRow = 22;  // the blank row under the list
static bool NoticeShown;       // the notice of a cut directory stands there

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
    if (CatalogueCut == NoticeShown) return;
    ListLine.Length = ListLineLength;
    for (uint8_t i = 0; i < ListLineLength; i++) ListLine.Chars[i] = ' ';
    if (CatalogueCut) {
        const char* before = "First ";
        const char* after = " entries only: start drift with a pattern (A*.ANS) for the rest";
        uint8_t position = 1;
        for (const char* c = before; *c; c++) ListLine.Chars[position++ - 1] = static_cast<uint8_t>(*c);
        PutNumber(position, CatalogueRoom.MostEntries);
        for (const char* c = after; *c; c++) ListLine.Chars[position++ - 1] = static_cast<uint8_t>(*c);
    }
    MoveConsoleCursor(ListColumn, NoticeRow);
    SetForeground(7);
    SetBackground(0);
    WriteConsoleGlyphs(ListLine);
    NoticeShown = CatalogueCut;
}

static int16_t StepFor(uint8_t scanCode) {
    switch (scanCode) {
        case ScanUp:
            return -1;
        case ScanPgUp:
            return -static_cast<int16_t>(ListLines);
        case ScanDown:
            return 1;
        case ScanPgDn:
            return ListLines;
        default:
            return 0;
    }
}

static void MoveHighlight(uint8_t scanCode) {
    int16_t step = StepFor(scanCode);
    CursorIndex += step;
    if (CursorIndex < 0) CursorIndex = 0;
    if (CursorIndex > EntryCount - 1) CursorIndex = EntryCount - 1;
    // The window moves by the same step, and only when the cursor has left it.
    if (TopIndex > CursorIndex) TopIndex += step;
    if (BottomIndex < CursorIndex) TopIndex += step;
    if (scanCode == ScanHome) {
        TopIndex = 0;
        CursorIndex = 0;
    }
    if (scanCode == ScanEnd) {
        // One past the last entry: the next pass brings it back onto the last line.
        TopIndex = EntryCount - ListLines;
        CursorIndex = EntryCount;
    }
}

// Enter on a directory or drive: change to it, or back to StartDirectory when that
// fails, and list the new catalogue from its first entry.
static void EnterDirectory(const BoundedText<12>& name) {
    // Only the failure of this change may send the browser back: an older code
    // left pending elsewhere is discarded first.
    DiscardPendingIoError();
    ChangeDirectory(name);
    if (PendingIoError() > 0) ChangeDirectory(StartDirectory);
    BuildCatalogue();
    TopIndex = 0;
    CursorIndex = 0;
}

void RunBrowser() {
    CopyToVideo(ColourTextSegment, 0, BrowserTemplate, BrowserTemplateBytes);
    NoticeShown = false;
    SetBackground(0);
    for (;;) {
        BringIndicesIntoLine();
        DrawList();
        ShowCutNotice();
        uint8_t key = ReadKeyByte();
        uint8_t scanCode = key == 0 ? ReadKeyByte() : 0;
        bool leave = false;
        if (key == KeyEsc) {
            AssignText(SelectedName, "*");
            leave = true;
        }
        MoveHighlight(scanCode);
        if (key == KeyEnter) {
            DirEntry entry = Catalogue[CursorIndex];
            if (entry.Kind == Directory || entry.Kind == Drive) {
                EnterDirectory(entry.Name);
            } else {
                AssignText(SelectedName, entry.Name);
                leave = true;
            }
        }
        if (leave) return;
    }
}
