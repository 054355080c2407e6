// The simulated PC: the provider the tests link. It holds the emulated PC of
// platform/emulated/ (64 KB of video memory, or a standard VGA's 32 KB), counts
// frames by the vertical retrace the program polls (never by real time), feeds the
// keyboard from a script of key bytes per frame, records every port write and
// pause, and keeps a virtual DOS file system with drives, attributes and injected
// failures. A whole program runs on it from ProgramEntry to its exit code.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "../emulated/pc.h"

// ---- the machine ----

// A fresh machine: mode 3 with a blank screen, no keys, no records, every global of
// the system zeroed, drive C: present and empty and current, A: and B: absent, no
// command line. fullVideoMemory false gives a standard VGA's 32 KB.
void SimReset(bool fullVideoMemory = true);

// Every global of the system (core and platform services) back to zero, as the
// provider's start-up leaves them.
void SimZeroSystemState();

// ---- the canvas ----

// Pictures go on the full canvas from the next OpenCanvas on (the VGA's after
// SimReset), the display showing viewColumns x viewRows of it, in at most
// budgetBytes of cells and colours.
void SimUseFullCanvas(uint16_t viewColumns = 80, uint16_t viewRows = 25, uint32_t budgetBytes = 64UL << 20);

// Cells of the canvas, 1-based, as the interpreter wrote them at the canvas's own
// width; 0 outside what it holds. The colours are 0 where none was set.
uint8_t SimCanvasChar(int column, int row);
uint8_t SimCanvasAttr(int column, int row);
uint32_t SimCanvasForeground(int column, int row);
uint32_t SimCanvasBackground(int column, int row);
std::string SimCanvasRowText(int row, int first, int last);

// ---- drives and files ----

enum SimDriveState { SimDriveAbsent, SimDriveNotReady, SimDrivePresent };

void SimSetDrive(char letter, SimDriveState state, int32_t capacity = 100 * 1024 * 1024);
// A medium that refuses every open for writing with code 5, as a CD does.
void SimSetReadOnlyMedium(char letter, bool readOnly);

// Paths are DOS paths with a drive: "C:\ART\PIC.ANS". Missing parent directories
// are made. Names are kept as given, so tests can also hold names DOS would cut.
void SimAddDirectory(const std::string& path, uint8_t attributes = 0x10);
void SimAddFile(const std::string& path, const std::string& bytes, uint8_t attributes = 0);
// Selects the drive of path and makes path its current directory.
void SimSetCurrentDirectory(const std::string& path);
// "C:\ART": the current drive and its current directory.
std::string SimCurrentDirectory();
// The current directory of one drive, "D:\GAMES".
std::string SimDriveDirectory(char letter);

// Every open of the file fails with code.
void SimFailOpen(const std::string& path, uint8_t code);
// Reads of the file fail with code once the position has reached afterBytes.
void SimFailRead(const std::string& path, uint8_t code, uint32_t afterBytes = 0);

struct SimOpen {
    std::string Path;  // as resolved: "C:\ART\PIC.ANS"
    uint8_t Access;
    uint8_t Result;  // 0 or the DOS error code
};
const std::vector<SimOpen>& SimOpens();
int SimOpenHandles();  // files open right now

// Copies a Linux folder, its sub-folders included, onto the simulated disk as the
// DOS folder dosFolder ("C:\ART"), each name as DOS keeps it (cut to 8.3, upper
// case). False when the folder cannot be listed.
bool SimMirrorFolder(const std::string& linuxFolder, const std::string& dosFolder);

// ---- the command line ----

// The command tail as DOS keeps it in the PSP, for example " ART\PIC.ANS".
void SimSetCommandLine(const std::string& tail);

// ---- the keyboard ----

// In a key script: a Ctrl-Break.
const int SimCtrlBreak = 0x100;

// Keys typed at the start of the given frame: bytes, a 0 followed by a scan code
// making one extended key, or SimCtrlBreak. Frame 0 is before the program starts.
void SimKeys(uint32_t frame, const std::vector<int>& keys);
// Keys typed a number of frames after the last ones scheduled.
void SimKeysLater(uint32_t frames, const std::vector<int>& keys);

// Extended keys as the script takes them. Inline, so that tables of keys in the
// tests, initialised after this header, see them initialised.
inline const std::vector<int> SimUp = {0, 72}, SimDown = {0, 80}, SimPgUp = {0, 73}, SimPgDn = {0, 81},
                              SimHome = {0, 71}, SimEnd = {0, 79};
const int SimEnter = 13;
const int SimEsc = 27;
const int SimSpace = 32;

// The keys a name stands for: up, down, pgup, pgdn, home, end, enter, esc, space
// (in any case), c-c for Ctrl-Break, or a single character for its byte. False for
// any other name.
bool SimNamedKey(const std::string& name, std::vector<int>& keys);

// Called whenever the program waits for a key with none in the buffer, before the
// next scripted key arrives: the moment to look at the screen.
void SimOnKeyWait(std::function<void()> observer);

// Called at the start of every frame, when a poll of 3DAh finds the retrace begin:
// the moment to look at the viewer's state between two passes of its frame loop.
void SimOnFrame(std::function<void()> observer);

// ---- running ----

enum SimOutcome {
    SimExited,         // the program ended through EndProgram
    SimKeysExhausted,  // it waited for a key after the script had run out
    SimIdle,           // it ran idleFrames frames past the script's last key
};

struct SimRun {
    SimOutcome End;
    int ExitCode;  // with SimExited
    uint32_t Frames;
};

// Runs the whole program: platform start-up, then ProgramEntry, to its end.
SimRun SimRunProgram(uint32_t idleFrames = 5000);
// Runs part of the system (a view, a browser pass) so that an exit or a wait
// without keys ends the call instead of the test.
SimRun SimCall(const std::function<void()>& part, uint32_t idleFrames = 5000);

// ---- what the program did ----

uint32_t SimFrame();

// Canvas cells, 1-based column and row, straight from video memory.
uint8_t SimChar(int column, int row);
uint8_t SimAttr(int column, int row);
// The characters of a canvas row from column first to last, as bytes.
std::string SimRowText(int row, int first = 1, int last = 80);

struct SimPortWrite {
    uint32_t Frame;  // frames begin when a poll of 3DAh finds the retrace
    bool InRetrace;
    uint16_t Port;
    uint8_t Value;
};
const std::vector<SimPortWrite>& SimPortWrites();

struct SimCrtcWrite {
    uint32_t Frame;
    bool InRetrace;
    uint8_t Index;
    uint8_t Value;
};
const std::vector<SimCrtcWrite>& SimCrtcWrites();

// Pauses in milliseconds, in order.
const std::vector<uint16_t>& SimPauses();
// Video modes set, in order.
const std::vector<uint8_t>& SimModesSet();
