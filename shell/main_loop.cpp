// The loop between browser and viewer. The browser and the viewer never call each
// other; they meet only in SelectedName.

#include "shell/shell.h"

#include "browser/browser.h"
#include "platform/dos_files.h"
#include "viewer/viewer.h"

void RunMainLoop() {
    BuildCatalogue();
    for (;;) {
        RunBrowser();
        if (SameText(SelectedName, "*")) return;
        ClearVideoMemory();
        ViewPicture(SelectedName);
        // A code the view left pending (a file that would not open) is stale for
        // the browser: it must neither hold back the list nor fail the next probe.
        DiscardPendingIoError();
    }
}
