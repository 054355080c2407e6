// Start-up and shutdown: video memory is blanked, the cursor hidden, the drives
// probed and the command line read (what is put back at exit the program entry has
// recorded already). An
// argument naming exactly one file is viewed at once and the program ends.

#include "shell/shell.h"

#include "platform/command_line.h"
#include "platform/display.h"
#include "platform/dos_files.h"
#include "viewer/viewer.h"

void ClearVideoMemory() { FillVideoWords(ColourTextSegment, 0, 0x0000, VideoMemoryCells); }

bool DriveExists(uint8_t letter) {
    if (letter >= 'a' && letter <= 'z') letter -= 32;
    uint8_t drive = static_cast<uint8_t>(letter - 'A' + 1);
    return DriveCapacity(drive) > 0;
}

// The pictures the command line names, viewed in turn as the viewer asks for the
// next or the one before (after the last, the first again), or the record of the
// one shown; the program ends when the viewer is left. With count 0 the one
// picture is single, shown as the name shown.
static void ViewInTurn(uint16_t count, TextRef single, TextRef singleShown) {
    uint16_t shown = 0;
    bool resume = false;
    BoundedText<255> path;
    AssignText(path, single);
    AssignText(Viewer.ViewedName, singleShown);
    for (;;) {
        if (count > 0) ListedPicture(shown, path, Viewer.ViewedName);
        ClearVideoMemory();
        ViewEnd end = ViewPicture(path, resume);
        resume = end == ViewEnd::Record;
        if (end == ViewEnd::Leave) break;
        if (resume) {
            ShowViewedRecord(path, Viewer.ViewedName);
        } else if (count > 0) {
            shown = static_cast<uint16_t>((shown + (end == ViewEnd::Next ? 1 : count - 1)) % count);
        }
    }
    ShutDown();
    EndProgram(NormalExitCode);
}

// The argument names exactly one file: that file is viewed. The viewer opens the
// argument's directory part followed by the name the search found, so that a
// pattern with a single match opens its match; for a plain name it is the same file.
static void ViewSingleFile(TextRef argument, const BoundedText<12>& found, TextRef shown) {
    BoundedText<255> name;
    AssignText(name, TextRef(argument.Chars, DirectoryPartLength(argument)));
    AppendText(name, found);
    ViewInTurn(0, name, shown);
}

// The argument, without a pattern or a trailing backslash or colon, names a
// directory. DOS's split would take such a name for a file name (DRIFT PACKS
// would become the pattern PACKS.* and list no files anywhere), so it is opened as
// the directory the user named.
static bool NamesDirectory(const BoundedText<255>& argument) {
    if (argument.Length == 0) return false;
    for (uint8_t i = 0; i < argument.Length; i++) {
        if (argument.Chars[i] == '*' || argument.Chars[i] == '?') return false;
    }
    uint8_t last = argument.Chars[argument.Length - 1];
    if (last == '\\' || last == ':') return false;
    FindFirstMatch(argument, DirectorySearchMask);
    return LastFindError == 0 && (SearchRecord.Attribute & AttrDirectory) != 0;
}

void StartUp() {
    ClearVideoMemory();
    AssignText(Browser.FileMask, "*.*");
    SetCursorShape(CursorHidden, 0);

    // Stops at the first absent letter from C: on; A: and B: are always listed.
    Browser.LastDrive = 'C';
    while (DriveExists(Browser.LastDrive)) Browser.LastDrive++;
    Browser.LastDrive--;

    Browser.TopIndex = 0;
    Browser.CursorIndex = 0;

    uint16_t listed = ListedPictureCount();
    if (listed > 0) ViewInTurn(listed, "", "");
    if (ArgumentCount() == 0) return;
    BoundedText<255> argument;
    ArgumentText(1, argument);

    FindFirstMatch(argument, FileSearchMask);
    if (LastFindError == 0) {
        BoundedText<12> found;
        MatchName(found);
        BoundedText<255> shown;  // the name the display may show: the long one, where the disk keeps it
        if (!MatchLongName(shown)) AssignText(shown, found);
        FindNextMatch();
        if (LastFindError == DosNoMoreFiles) ViewSingleFile(argument, found, shown);
    }

    if (NamesDirectory(argument)) AppendByte(argument, '\\');

    BoundedText<67> directory;
    BoundedText<8> name;
    BoundedText<4> extension;
    SplitPath(argument, directory, name, extension);
    if (name.Length == 0) AssignText(name, "*");
    if (extension.Length == 0) AssignText(extension, ".*");
    AssignText(Browser.FileMask, name);
    AppendText(Browser.FileMask, extension);
    // Its outcome is not looked at here: a failure stays pending until the first
    // catalogue build, which then goes back to StartState.Directory.
    ChangeDirectory(directory);
}

void ShutDown() { RestoreStartState(); }
