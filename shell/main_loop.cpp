// The loop between browser and viewer. The browser and the viewer never call each
// other; they meet only in Browser.SelectedName, the file the browser picked.

#include "shell/shell.h"

#include "browser/browser.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/dos_files.h"
#include "viewer/picture_formats.h"
#include "viewer/text_reader.h"
#include "viewer/viewer.h"

const uint8_t NoticeRow = 25;  // the row under the browser's screen
const uint8_t NoticeColumns = 79;
const uint8_t RecordScreenColumns = 80;  // the screen the viewer leaves: mode 3's
const uint8_t RecordScreenRows = 25;

void ShowViewedRecord(TextRef path, TextRef shown) {
    ShowRecord(Reader.PictureHasRecord ? Reader.PictureRecord : nullptr, path, shown, RecordScreenColumns,
               RecordScreenRows);
}

// The last view's notice (a file drift does not draw) on the row the browser
// leaves as the view left it.
static void ShowViewNotice() {
    if (Loader.PictureNotice.Length == 0) return;
    AssignText(Browser.Notice, Loader.PictureNotice);  // for a browser that draws row 25 itself
    BoundedText<NoticeColumns> line = {};
    AppendText(line, Loader.PictureNotice);
    while (line.Length < NoticeColumns) AppendByte(line, ' ');
    CurrentAttribute = DosTextAttribute;
    MoveConsoleCursor(1, NoticeRow);
    WriteConsoleGlyphs(line);
}

// The pictures of the folder from the one picked on, one view after another as
// the viewer asks for the next, the one before, or the record of the one shown,
// until it is left; the browser's highlight follows them.
static void ViewAmongFolder() {
    bool resume = false;
    for (;;) {
        ClearVideoMemory();
        AssignText(Viewer.ViewedName, PickedName());
        ViewEnd end = ViewPicture(Browser.SelectedName, resume);
        resume = end == ViewEnd::Record;
        if (end == ViewEnd::Leave) break;
        if (resume) {
            ShowViewedRecord(Browser.SelectedName, PickedName());
        } else {
            StepToPicture(end == ViewEnd::Next ? 1 : -1);
        }
    }
    Viewer.SlideshowOn = false;
}

void RunMainLoop() {
    BuildCatalogue();
    for (;;) {
        if (RunBrowser() == BrowserResult::Left) return;
        ViewAmongFolder();
        ShowViewNotice();
        // A code the view left pending (a file that would not open) is stale for
        // the browser: it must neither hold back the list nor fail the next probe.
        DiscardPendingIoError();
    }
}
