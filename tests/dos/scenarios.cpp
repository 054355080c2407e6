// The scenarios: the console, the keyboard, DOS's directories, searches, drives and
// files, loading pictures, the catalogue, the SAUCE probe and the browser. Each
// records the results its callers rely on, never what legitimately differs between
// machines (handle numbers, capacities, the order of a directory's entries).

#include "tests/dos/scenarios.h"

#include "ansi/interpreter.h"
#include "browser/browser.h"
#include "platform/canvas.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "shell/shell.h"
#include "viewer/viewer.h"

namespace {

void RecordByte(uint8_t value) { RecordBytes(&value, 1); }

void RecordWord(uint16_t value) {
    uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    RecordBytes(bytes, 2);
}

void RecordLong(uint32_t value) {
    RecordWord(static_cast<uint16_t>(value));
    RecordWord(static_cast<uint16_t>(value >> 16));
}

void RecordText(TextRef text) {
    RecordByte(text.Length);
    RecordBytes(text.Chars, text.Length);
}

// Video memory from offset on, as the system reads it.
void RecordVideo(uint16_t offset, uint16_t count) {
    uint8_t row[160];
    while (count > 0) {
        uint16_t piece = count < 160 ? count : 160;
        for (uint16_t i = 0; i < piece; i++)
            row[i] = LoadVideoByte(ColourTextSegment, static_cast<uint16_t>(offset + i));
        RecordBytes(row, piece);
        offset = static_cast<uint16_t>(offset + piece);
        count = static_cast<uint16_t>(count - piece);
    }
}

void RecordConsole() {
    RecordVideo(0, 25 * 160);
    uint8_t column, row;
    BiosGetCursor(column, row);
    RecordByte(column);
    RecordByte(row);
    RecordByte(CurrentAttribute);
}

// The screen as the BIOS describes it.
void RecordScreen() {
    RecordByte(GetVideoMode());
    RecordByte(BiosScreenColumns());
    RecordByte(BiosScreenRows());
    RecordByte(BiosCellHeight());
    RecordByte(BiosScanLines());
}

// A register of the attribute controller, read back.
uint8_t ReadAttributeRegister(uint8_t index) {
    ReadPortByte(InputStatusPort);
    WritePortByte(AttributeControllerPort, AttributePaletteOn | index);
    uint8_t value = ReadPortByte(AttributeDataReadPort);
    ReadPortByte(InputStatusPort);
    return value;
}

uint8_t ReadCrtcRegister(uint8_t index) {
    WritePortByte(CrtcIndexPort, index);
    return ReadPortByte(CrtcDataPort);
}

// What the viewer changes of the display: blinking, the cell width, the display
// start, the horizontal panning.
void RecordDisplayRegisters() {
    RecordByte(ReadAttributeRegister(AttributeModeControl));
    RecordByte(ReadAttributeRegister(AttributePelPanning));
    WritePortByte(SequencerIndexPort, SequencerClockingMode);
    RecordByte(ReadPortByte(SequencerIndexPort + 1));
    RecordByte(ReadPortByte(MiscOutputReadPort));
    RecordByte(ReadCrtcRegister(CrtcStartAddressHigh));
    RecordByte(ReadCrtcRegister(CrtcStartAddressLow));
    RecordByte(ReadCrtcRegister(CrtcPresetRowScan) & 0x1F);
}

void RecordCurrentDirectory() {
    BoundedText<79> path;
    GetCurrentDirectory(0, path);
    RecordText(path);
}

// ---- the scenarios ----

void CommandLine() {
    BeginScenario("command line");
    uint8_t count = ArgumentCount();
    RecordByte(count);
    for (uint8_t n = 1; n <= count + 1; n++) {
        BoundedText<255> argument;
        ArgumentText(n, argument);
        RecordText(argument);
    }
}

void Console() {
    BeginScenario("console start-up");
    SetVideoMode(3);
    StartConsole();
    RecordByte(CurrentAttribute);
    // The attribute under the cursor, blink bit dropped.
    StoreVideoByte(ColourTextSegment, 9 * 160 + 9 * 2 + 1, 0x9C);
    BiosSetCursor(9, 9);
    StartConsole();
    RecordByte(CurrentAttribute);
    // A graphics mode becomes mode 3.
    SetVideoMode(0x13);
    StartConsole();
    RecordByte(GetVideoMode());
    RecordByte(CurrentAttribute);
    RecordByte(BiosScreenColumns());
    RecordByte(BiosScreenRows());

    // Screens that are not 80 x 25 colour text in 16-line rows become it; the start
    // state records each as it was and gives it back.
    struct StartScreen {
        uint8_t ScanLines, Mode, Font;
    };
    static const StartScreen Screens[] = {
        {ScanLines400, 3, 8}, {ScanLines350, 3, 8}, {ScanLines400, 3, 14}, {ScanLines350, 3, 0},
        {ScanLines400, 1, 0}, {ScanLines400, 7, 0}, {ScanLines400, 3, 0},
    };
    for (const StartScreen& screen : Screens) {
        BeginScenario("console start-up in another screen");
        BiosSelectScanLines(screen.ScanLines);
        SetVideoMode(screen.Mode);
        if (screen.Font) BiosLoadRomFont(screen.Font);
        RecordScreen();
        RecordStartState();
        StartConsole();
        RecordScreen();
        RestoreStartState();
        RecordScreen();
    }
    BiosSelectScanLines(ScanLines400);

    BeginScenario("console text");
    SetVideoMode(3);
    StartConsole();
    CurrentAttribute = 0x1E;
    WriteConsoleText("Hello\r\nWorld\x08\x08XY\tTab");
    MoveConsoleCursor(70, 3);
    WriteConsoleText("wraps past the last column");
    MoveConsoleCursor(0, 5);   // ignored: outside the console
    MoveConsoleCursor(81, 5);  // ignored
    MoveConsoleCursor(5, 26);  // ignored
    WriteConsoleText("\x07rings");
    MoveConsoleCursor(1, 24);
    CurrentAttribute = 0x4F;
    WriteConsoleText("near the bottom\r\nlast row\nscrolled once\r\n\r\nand twice");
    WriteConsoleGlyphs("\x07\x08\x0d\x0a as glyphs");
    RecordConsole();

    BeginScenario("console while an error is pending");
    OpenFile("C:\\DIFF\\NOSUCH.ANS", FileAccess::ReadOnly);
    WriteConsoleText("never shown");
    RecordByte(PendingIoError());
    WriteConsoleText(" shown");
    RecordConsole();

    BeginScenario("console clear");
    SetBackground(5);
    SetForeground(14);
    ClearConsoleWindow();
    WriteConsoleText("after the clear");
    RecordConsole();
}

// The viewer's writes to the VGA: the BIOS's blink switch, the switch between 9-
// and 8-pixel cells and back, and the glide's display start; on the VGA's canvas
// the glide never pans (its rows are as wide as the screen), whatever the pixel
// column asked.
void Display() {
    BeginScenario("display: blinking, cell width, display start");
    SetVideoMode(3);
    RecordDisplayRegisters();
    SetBlinking(false);
    RecordDisplayRegisters();
    SetBlinking(true);
    RecordDisplayRegisters();
    SetCellWidth(8);
    RecordDisplayRegisters();
    SetCellWidth(9);
    RecordDisplayRegisters();
    OpenCanvas(0);
    SetScrollOrigin(37);
    RecordDisplayRegisters();
    SetScrollOrigin(16 * 179 + 15, 5);
    RecordDisplayRegisters();
    SetScrollOrigin(0);
    RecordDisplayRegisters();
    SetVideoMode(3);
}

void Keyboard() {
    BeginScenario("keyboard");
    while (KeyWaiting()) ReadKeyByte();
    RecordByte(KeyWaiting());
    TypeKey(0x1C0D);  // Enter
    TypeKey(0x5000);  // Down
    TypeKey(0x1E61);  // a
    TypeKey(0x4700);  // Home
    for (uint8_t i = 0; i < 6; i++) {
        RecordByte(KeyWaiting());
        RecordByte(ReadKeyByte());
    }
    RecordByte(KeyWaiting());
}

void Directories() {
    BeginScenario("directories");
    static const char* const Changes[] = {
        "C:\\DIFF",    "SUB",  "..",       "C:\\DIFF\\SUB\\DEEP", "\\", "NOSUCH", "C:\\DIFF\\PIC.ANS",
        "DIFF\\SUB\\", "Q:",   "Q:\\DIFF", "c:\\diff\\sub",       "C:", "..\\..", "C:\\DIFF\\SUB\\..\\SUB",
        "D:",          "C:\\",
    };
    DiscardPendingIoError();
    for (const char* change : Changes) {
        ChangeDirectory(change);
        RecordByte(PendingIoError());
        RecordCurrentDirectory();
    }
    ChangeDirectory("C:\\DIFF\\SUB");
    for (uint8_t drive = 0; drive <= 6; drive++) {
        BoundedText<79> path;
        GetCurrentDirectory(drive, path);
        RecordText(path);
    }
    ChangeDirectory("C:\\");
}

struct Search {
    const char* Pattern;
    uint8_t Mask;
};

// The matches of a search, sorted by name: directory order is the file system's.
void RecordSearch(const Search& search) {
    static BoundedText<12> names[40];
    static uint8_t attributes[40];
    uint8_t count = 0;
    FindFirstMatch(search.Pattern, search.Mask);
    uint8_t firstError = LastFindError;
    while (LastFindError == 0 && count < 40) {
        MatchName(names[count]);
        attributes[count] = SearchRecord.Attribute & AttrDirectory;
        count++;
        FindNextMatch();
    }
    for (uint8_t i = 1; i < count; i++) {
        for (uint8_t j = i; j > 0 && CompareText(names[j], names[j - 1]) < 0; j--) {
            BoundedText<12> name = names[j];
            names[j] = names[j - 1];
            names[j - 1] = name;
            uint8_t attribute = attributes[j];
            attributes[j] = attributes[j - 1];
            attributes[j - 1] = attribute;
        }
    }
    RecordText(search.Pattern);
    RecordByte(search.Mask);
    RecordByte(firstError);
    RecordByte(count);
    for (uint8_t i = 0; i < count; i++) {
        RecordText(names[i]);
        RecordByte(attributes[i]);
    }
    RecordByte(LastFindError);
}

void Searches() {
    static const Search Searches[] = {
        {"C:\\DIFF\\*.*", AttrDirectory},
        {"C:\\DIFF\\*.*", AttrReadOnly},
        {"C:\\DIFF\\*.ANS", AttrReadOnly},
        {"C:\\DIFF\\*.ANS", AttrDirectory},
        {"C:\\DIFF\\A*.*", AttrDirectory},
        {"C:\\DIFF\\?.TXT", AttrDirectory},
        {"C:\\DIFF\\*", AttrDirectory},
        {"C:\\DIFF\\*.", AttrDirectory},
        {"C:\\DIFF\\*.A?S", AttrReadOnly},
        {"C:\\DIFF\\PIC*.*", AttrReadOnly},
        {"C:\\DIFF\\pic.ans", AttrReadOnly},
        {"C:\\DIFF\\PICTURES.ANSI", AttrReadOnly},
        {"C:\\DIFF\\SUB\\*.*", AttrDirectory},
        {"C:\\DIFF\\SUB\\*.*", AttrReadOnly},
        {"C:\\DIFF\\SUB", AttrDirectory},
        {"C:\\DIFF\\SUB", AttrReadOnly},
        {"C:\\DIFF\\NOSUCH.ANS", AttrReadOnly},
        {"C:\\NOSUCH\\*.*", AttrDirectory},
        {"Q:\\*.*", AttrDirectory},
        {"DIFF\\*.TXT", AttrReadOnly},
    };
    BeginScenario("searches");
    ChangeDirectory("C:\\");
    for (const Search& search : Searches) RecordSearch(search);
}

void Drives() {
    BeginScenario("drives");
    for (uint8_t drive = 0; drive <= 27; drive++) {
        int32_t capacity = DriveCapacity(drive);
        RecordByte(capacity > 0 ? 1 : capacity == 0 ? 0 : 0xFF);
    }
    for (uint8_t letter = 'A'; letter <= 'Z'; letter++) RecordByte(DriveExists(letter));
    RecordByte(DriveExists('c'));
}

void Files() {
    BeginScenario("files");
    uint8_t buffer[16];
    DiscardPendingIoError();
    FileHandle file = OpenFile("C:\\DIFF\\PIC.ANS", FileAccess::ReadOnly);
    RecordByte(file != NoFile);
    RecordByte(PendingIoError());
    uint16_t count = ReadBytes(file, buffer, 10, ShortRead::Counted);
    RecordWord(count);
    RecordBytes(buffer, count);
    RecordLong(FileLength(file));
    count = ReadBytes(file, buffer, 10, ShortRead::Counted);  // on from where the first read ended
    RecordWord(count);
    RecordBytes(buffer, count);
    SeekTo(file, 3);
    count = ReadBytes(file, buffer, 4, ShortRead::Counted);
    RecordBytes(buffer, count);
    SeekTo(file, FileLength(file) - 2);
    count = ReadBytes(file, buffer, 16, ShortRead::Counted);  // a short read, counted
    RecordWord(count);
    RecordBytes(buffer, count);
    RecordByte(PendingIoError());
    SeekTo(file, 100000);
    RecordWord(ReadBytes(file, buffer, 16, ShortRead::Counted));
    RecordByte(PendingIoError());
    RecordWord(ReadBytes(file, buffer, 16, ShortRead::IsError));
    RecordByte(PendingIoError());
    CloseFile(file);
    RecordByte(PendingIoError());
    CloseFile(NoFile);
    RecordByte(PendingIoError());

    static const char* const Opens[] = {
        "C:\\DIFF\\NOSUCH.ANS", "C:\\NOSUCH\\PIC.ANS",        "C:\\DIFF\\SUB", "Q:\\PIC.ANS",
        "c:\\diff\\pic.ans",    "C:\\DIFF\\SUB\\..\\PIC.ANS", "DIFF\\PIC.ANS", "C:\\DIFF\\PIC.ANSWER",
    };
    for (const char* name : Opens) {
        static const FileAccess Accesses[] = {FileAccess::ReadOnly, FileAccess::ReadWrite};
        for (FileAccess access : Accesses) {
            FileHandle opened = OpenFile(name, access);
            RecordByte(opened != NoFile);
            RecordByte(PendingIoError());
            if (opened != NoFile) {
                RecordLong(FileLength(opened));
                CloseFile(opened);
            }
        }
    }
}

void Pictures() {
    static const char* const Names[] = {
        "C:\\DIFF\\PICS\\DRIFT.ANS",  "C:\\DIFF\\PICS\\TIDES.ANS",    "C:\\DIFF\\PICS\\PALETTE.ANS",
        "C:\\DIFF\\PICS\\LFONLY.ANS", "C:\\DIFF\\PICS\\EMBERS.ANS",   "C:\\DIFF\\PICS\\TALL.ANS",
        "C:\\DIFF\\PICS\\MOVES.ANS",  "C:\\DIFF\\PICS\\CONTROLS.ANS", "C:\\DIFF\\PICS\\EMPTY.ANS",
        "C:\\DIFF\\PICS\\NOSUCH.ANS",
    };
    for (const char* name : Names) {
        BeginScenario(name);
        DiscardPendingIoError();
        ClearVideoMemory();
        LoadPicture(name);
        RecordWord(Interpreter.MaxRow);
        RecordWord(static_cast<uint16_t>(Interpreter.CursorColumn));
        RecordWord(static_cast<uint16_t>(Interpreter.CursorRow));
        RecordByte(CurrentAttribute);
        RecordByte(Interpreter.ParserState);
        RecordByte(PendingIoError());
        RecordVideo(0, 32768);
        RecordByte(LoadVideoByte(ColourTextSegment, 32768));
        RecordByte(LoadVideoByte(ColourTextSegment, 65535));
    }
    InitInterpreter();
    EndSequence();
}

void RecordCatalogue() {
    RecordByte(Catalogue.EntryCount);
    for (uint16_t i = 0; i < Catalogue.EntryCount; i++) {
        RecordByte(static_cast<uint8_t>(Catalogue.Entries[i].Kind));
        RecordText(Catalogue.Entries[i].Name);
    }
    RecordCurrentDirectory();
}

void SetUpShell(const char* mask) {
    AssignText(Browser.FileMask, mask);
    AssignText(StartState.Directory, "C:\\DIFF");
    Browser.LastDrive = 'C';
    while (DriveExists(Browser.LastDrive)) Browser.LastDrive++;
    Browser.LastDrive--;
    Browser.TopIndex = 0;
    Browser.CursorIndex = 0;
}

void Catalogues() {
    struct Listing {
        const char* Name;
        const char* Directory;
        const char* Mask;
    };
    static const Listing Listings[] = {
        {"catalogue of C:\\DIFF", "C:\\DIFF", "*.*"},
        {"catalogue of C:\\DIFF, *.ANS", "C:\\DIFF", "*.ANS"},
        {"catalogue of C:\\DIFF\\SUB", "C:\\DIFF\\SUB", "*.*"},
        {"catalogue of C:\\DIFF\\PICS, T*.*", "C:\\DIFF\\PICS", "T*.*"},
        {"catalogue after a failed change", "C:\\NOSUCH", "*.ANS"},
    };
    for (const Listing& listing : Listings) {
        BeginScenario(listing.Name);
        RecordText(listing.Directory);
        RecordText(listing.Mask);
        SetUpShell(listing.Mask);
        DiscardPendingIoError();
        ChangeDirectory(listing.Directory);
        BuildCatalogue();
        RecordCatalogue();
    }
}

void Sauce() {
    BeginScenario("SAUCE probe");
    ChangeDirectory("C:\\DIFF\\SAUCE");
    static const char* const Names[] = {"WITH.ANS",  "WITHOUT.ANS",  "SHORT.ANS",
                                        "EXACT.ANS", "JUSTOVER.ANS", "NOSUCH.ANS"};
    for (const char* name : Names) {
        static DirEntry entry;
        AssignText(entry.Name, name);
        entry.Kind = EntryKind::PlainFile;
        entry.SauceProbed = 0;
        for (uint8_t i = 0; i < 128; i++) entry.TailBytes[i] = 0;
        DiscardPendingIoError();
        ProbeSauce(entry);
        RecordText(entry.Name);
        RecordByte(static_cast<uint8_t>(entry.Kind));
        RecordByte(entry.SauceProbed);
        RecordBytes(entry.TailBytes, 128);
        RecordByte(PendingIoError());
    }
    ChangeDirectory("C:\\");
}

void Browsing() {
    struct Run {
        const char* Name;
        uint16_t Keys[8];
    };
    // Every run ends with Esc; a run that leaves earlier leaves it in the buffer.
    static const Run Runs[] = {
        {"browser: two down, Esc", {0x5000, 0x5000, 0x011B}},
        {"browser: into a directory, End, Up, Esc", {0x5000, 0x1C0D, 0x4F00, 0x4800, 0x011B}},
        {"browser: Enter on a file", {0x5100, 0x5000, 0x5000, 0x1C0D, 0x011B}},
        {"browser: Enter on an absent drive", {0x4F00, 0x4800, 0x4800, 0x4800, 0x1C0D, 0x4900, 0x011B}},
    };
    for (const Run& run : Runs) {
        BeginScenario(run.Name);
        SetVideoMode(3);
        StartConsole();
        ChangeDirectory("C:\\DIFF");
        SetUpShell("*.*");
        BuildCatalogue();
        for (uint8_t i = 0; i < 8 && run.Keys[i] != 0; i++) TypeKey(run.Keys[i]);
        BrowserResult result = RunBrowser();
        while (KeyWaiting()) ReadKeyByte();
        RecordVideo(0, 25 * 160);
        RecordByte(static_cast<uint8_t>(result));
        RecordText(Browser.SelectedName);
        RecordWord(static_cast<uint16_t>(Browser.CursorIndex));
        RecordWord(static_cast<uint16_t>(Browser.TopIndex));
        RecordCatalogue();
    }
}

}  // namespace

void RunScenarios() {
    StartConsole();
    InitInterpreter();
    CommandLine();
    Console();
    Display();
    Keyboard();
    Directories();
    Searches();
    Drives();
    Files();
    Pictures();
    Catalogues();
    Sauce();
    Browsing();
    ChangeDirectory("C:\\DIFF");
    EndScenarios();
    // Ends the program with 255, back in the start directory.
    PressCtrlBreak();
    ReadKeyByte();
}
