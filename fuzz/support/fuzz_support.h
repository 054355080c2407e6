// What the fuzz targets share: a check that stops the run on a broken invariant,
// a reader of the fuzzer's bytes, a generator of further choices, and a snapshot
// of everything the interpreter can change.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

// A broken invariant is reported like a crash, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            fprintf(stderr, "invariant broken at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
            __builtin_trap();                                                                   \
        }                                                                                       \
    } while (0)

// The fuzzer's bytes taken from the front; past the end every byte reads as 0.
class FuzzBytes {
  public:
    FuzzBytes(const uint8_t* data, size_t size) : Data(data), Size(size), At(0) {}
    bool Empty() const { return At >= Size; }
    size_t Left() const { return Empty() ? 0 : Size - At; }
    uint8_t Byte() { return Empty() ? 0 : Data[At++]; }
    uint16_t Word() {
        uint16_t low = Byte();
        return static_cast<uint16_t>(low | (Byte() << 8));
    }
    // Up to count bytes.
    std::string Take(size_t count) {
        if (count > Left()) count = Left();
        std::string bytes(reinterpret_cast<const char*>(Data + At), count);
        At += count;
        return bytes;
    }
    std::string Rest() { return Take(Left()); }

  private:
    const uint8_t* Data;
    size_t Size;
    size_t At;
};

// A hash of the input, eight bytes at a time: a seed for choices the input does
// not spell out, so that every mutation of it also varies them.
uint64_t InputHash(const uint8_t* data, size_t size);

// splitmix64.
class Choices {
  public:
    explicit Choices(uint64_t seed) : State(seed) {}
    uint64_t Next();
    // 0 .. n - 1; n > 0.
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }

  private:
    uint64_t State;
};

// Whether this input is one of those, one in CostlySampleEvery chosen from its
// hash, on which a target checks its costly invariants as well as its cheap ones:
// a failing input still fails when it is run again, and every mutation of it
// draws anew. With CheckEverything set (the seed replays of the normal build),
// every input is.
const uint32_t CostlySampleEvery = 16;
extern bool CheckEverything;
bool CostlyChecks(uint64_t inputHash);

// The canvas (video memory, or the full canvas's cells and colours), the canvas
// state, the attribute and colours, and the speaker's record: all that feeding
// bytes to the interpreter may change. Taken into a snapshot kept from input to
// input, whose buffers are reused.
// Part of a canvas, copied into a buffer that only ever grows.
template <typename T>
struct CanvasCopy {
    std::vector<T> Held;
    size_t Count = 0;
    void Take(const T* from, size_t count);
    bool operator==(const CanvasCopy& other) const;
};

struct InterpreterSnapshot {
    CanvasCopy<uint8_t> Video;
    CanvasCopy<uint32_t> Colours;
    int16_t CursorColumn, CursorRow;
    uint16_t MaxRow;
    uint8_t ParserState;
    std::string ParamText;
    uint16_t SavedColumn, SavedRow;
    uint8_t Attribute;
    uint32_t Foreground, Background;
    bool ColoursInUse;
    std::vector<uint32_t> Speaker;  // port << 8 | value of the speaker's ports, in order
    std::vector<uint16_t> Pauses;
    bool PrivateSequence;
    uint8_t StreamIceColours;
    std::string Music;            // the tune's settings, the command being read, MusicOnM
    std::vector<uint64_t> Tones;  // the speaker's queue: hz << 32 | ms << 16 | sounding ms

    bool operator==(const InterpreterSnapshot& other) const;
};

// The canvas as far as the stores since it was opened reached (CanvasReach and
// CanvasColourReach: past them it is blank, two snapshots are compared as if it
// were there), or whole: as far as it can hold a picture, up to
// FuzzCanvasCheckedBytes past the reach. On a standard VGA that is its 32 KB; the
// rest must stay blank, which CheckCanvasStores checks.
void TakeInterpreterSnapshot(InterpreterSnapshot& into, bool whole);

// ParserState is 0 to 3 and ParamText empty and unmarked outside an ESC [
// sequence; the display blinks as ESC [ ? 33 h or l asked last; no pause was made,
// and on a canvas of the whole picture no bell rang: cheap enough for every byte.
void CheckParserState();
// As CheckParserState, and ParamText holds digits and semicolons only.
void CheckInterpreterState();

// Nothing was stored past what the canvas holds: CanvasReach and
// CanvasColourReach lie within it. With costly, byte by byte: past the reach the
// canvas is blank (so that a snapshot and a reset need go no further), and on a
// machine with a standard VGA's 32 KB nothing was stored past them.
void CheckCanvasStores(bool costly);

// The end of a run: the simulated disk and the scripted clock give back what the
// run made them hold. libFuzzer takes a run that leaves more allocations than it
// frees for a possible leak, and runs it again with the leak check after it.
// A target whose runs share one marked disk keeps it, rewound to its mark.
enum RunDisk { EmptyTheDisk, KeepTheDisk };
void EndRun(RunDisk disk = EmptyTheDisk);

// The canvases a fuzz run may draw on.
enum FuzzCanvas : uint8_t {
    FuzzVga,          // a standard VGA's 32 KB
    FuzzVideoMemory,  // all 64 KB of video memory held
    FuzzFull,         // the full canvas, in a small budget: its row limit comes soon
    FuzzFullAsLinux,  // the full canvas as the Linux program has it: every row up to its most
};
const uint8_t FuzzCanvasKinds = 4;
const uint32_t FuzzFullCanvasBudget = 256 * 1024;

// How far past the reach a whole snapshot, and the costly check, look, in offsets
// of the cells (the colours take four bytes an offset): far enough for all of
// video memory and of the small budget's canvas (52 KB), and on the Linux
// program's for the next 32,768 cells, 409 rows of 80.
const uint32_t FuzzCanvasCheckedBytes = 64UL << 10;

// A fresh machine with the interpreter started, as before a view: video memory
// cleared, the cursor at (1, 1), MaxRow 0, light grey on black; pictures go on the
// canvas given, shaped for a picture whose record asks for columns.
void StartCanvas(FuzzCanvas canvas, uint16_t columns = 0);
