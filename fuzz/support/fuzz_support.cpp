#include "fuzz/support/fuzz_support.h"

#include <string.h>

#include "ansi/interpreter.h"
#include "ansi/music.h"
#include "platform/canvas.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/sim/sim.h"
#include "platform/speaker.h"

// Four lanes, so that one lane's multiplications need not wait for another's;
// the last few bytes in a word of their own with the length; every bit of the
// result mixed from every bit of the lanes.
static uint64_t MixedIn(uint64_t lane, uint64_t word) {
    uint64_t h = (lane ^ word) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

uint64_t InputHash(const uint8_t* data, size_t size) {
    uint64_t lanes[4] = {0xCBF29CE484222325ull, 1, 2, 3};
    size_t at = 0;
    for (; at + 32 <= size; at += 32) {
        uint64_t words[4];
        memcpy(words, data + at, 32);
        for (int lane = 0; lane < 4; lane++) lanes[lane] = MixedIn(lanes[lane], words[lane]);
    }
    for (; at + 8 <= size; at += 8) {
        uint64_t word;
        memcpy(&word, data + at, 8);
        lanes[0] = MixedIn(lanes[0], word);
    }
    uint64_t last = 0;
    if (at < size) memcpy(&last, data + at, size - at);
    uint64_t hash = MixedIn(MixedIn(lanes[0], last), size);
    for (int lane = 1; lane < 4; lane++) hash = MixedIn(hash, lanes[lane]);
    hash ^= hash >> 31;
    hash *= 0xBF58476D1CE4E5B9ull;
    return hash ^ (hash >> 27);
}

uint64_t Choices::Next() {
    uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool CheckEverything;

bool CostlyChecks(uint64_t inputHash) { return CheckEverything || (inputHash >> 40) % CostlySampleEvery == 0; }

// With memcpy: the address sanitizer's memmove, which a vector's assign calls,
// copies byte by byte.
template <typename T>
void CanvasCopy<T>::Take(const T* from, size_t count) {
    if (Held.size() < count) Held.resize(count);
    if (count) memcpy(Held.data(), from, count * sizeof(T));
    Count = count;
}

// Equal where both hold cells, and 0 where only one does: past what a copy took
// of a canvas, the canvas is blank.
template <typename T>
bool CanvasCopy<T>::operator==(const CanvasCopy& other) const {
    const CanvasCopy& shorter = Count < other.Count ? *this : other;
    const CanvasCopy& longer = Count < other.Count ? other : *this;
    if (shorter.Count && memcmp(Held.data(), other.Held.data(), shorter.Count * sizeof(T)) != 0) return false;
    for (size_t i = shorter.Count; i < longer.Count; i++) {
        if (longer.Held[i] != 0) return false;
    }
    return true;
}

template struct CanvasCopy<uint8_t>;
template struct CanvasCopy<uint32_t>;

bool InterpreterSnapshot::operator==(const InterpreterSnapshot& o) const {
    return Video == o.Video && Colours == o.Colours && CursorColumn == o.CursorColumn && CursorRow == o.CursorRow &&
           MaxRow == o.MaxRow && ParserState == o.ParserState && ParamText == o.ParamText &&
           SavedColumn == o.SavedColumn && SavedRow == o.SavedRow && Attribute == o.Attribute &&
           Foreground == o.Foreground && Background == o.Background && ColoursInUse == o.ColoursInUse &&
           Speaker == o.Speaker && Pauses == o.Pauses && PrivateSequence == o.PrivateSequence &&
           StreamIceColours == o.StreamIceColours && Music == o.Music && Tones == o.Tones;
}

static bool IsSpeakerPort(uint16_t port) { return port == 0x42 || port == 0x43 || port == 0x61; }

static uint32_t AtMost(uint32_t value, uint32_t limit) { return value < limit ? value : limit; }

// Where a whole snapshot, or the costly check, stops looking past a reach.
static uint32_t CheckedEnd(uint32_t reach) {
    return AtMost(reach < Canvas.ShownBytes ? reach + FuzzCanvasCheckedBytes : reach, Canvas.ShownBytes);
}

void TakeInterpreterSnapshot(InterpreterSnapshot& s, bool whole) {
    uint32_t cells = whole ? CheckedEnd(CanvasReach) : AtMost(CanvasReach, Canvas.ShownBytes);
    uint32_t colours = whole ? CheckedEnd(CanvasColourReach) : AtMost(CanvasColourReach, Canvas.ShownBytes);
    s.Video.Take(CanvasCells, cells);
    s.Colours.Take(CanvasColourCells, Canvas.Colours ? colours : 0);
    s.CursorColumn = Interpreter.CursorColumn;
    s.CursorRow = Interpreter.CursorRow;
    s.MaxRow = Interpreter.MaxRow;
    s.ParserState = Interpreter.ParserState;
    s.ParamText.assign(reinterpret_cast<const char*>(Interpreter.ParamText.Chars), Interpreter.ParamText.Length);
    s.SavedColumn = Interpreter.SavedColumn;
    s.SavedRow = Interpreter.SavedRow;
    s.Attribute = CurrentAttribute;
    s.Foreground = Interpreter.ForegroundColour;
    s.Background = Interpreter.BackgroundColour;
    s.ColoursInUse = Interpreter.ColoursInUse;
    s.Speaker.clear();
    for (const SimPortWrite& w : SimPortWrites()) {
        if (IsSpeakerPort(w.Port)) s.Speaker.push_back(static_cast<uint32_t>(w.Port) << 8 | w.Value);
    }
    s.Pauses = SimPauses();
    s.PrivateSequence = Interpreter.PrivateSequence;
    s.StreamIceColours = static_cast<uint8_t>(Interpreter.StreamIceColours);
    const MusicState& m = Interpreter.Music;
    s.Music.clear();
    for (int v :
         {int(m.Octave), int(m.Length), int(m.Tempo), int(m.Eighths), int(m.Background), int(m.Command),
          int(m.Modifier), int(m.Dots), int(m.HasNumber), int(m.Number), int(m.Dropped), int(Interpreter.MusicOnM)}) {
        s.Music += std::to_string(v) + ",";
    }
    s.Tones.clear();
    for (uint8_t i = 0; i < QueuedTones(); i++) {
        QueuedTone tone = QueuedToneAt(i);
        s.Tones.push_back(static_cast<uint64_t>(tone.Hz) << 32 | static_cast<uint32_t>(tone.Ms) << 16 |
                          tone.SoundingMs);
    }
}

void CheckParserState() {
    FUZZ_CHECK(Interpreter.ParserState <= ParserMusic);
    if (Interpreter.ParserState != ParserSequence)
        FUZZ_CHECK(Interpreter.ParamText.Length == 0 && !Interpreter.PrivateSequence);
    FUZZ_CHECK(Interpreter.StreamIceColours <= IceRequest::ColoursOff);
    // The display shows what the picture's ESC [ ? 33 h or l asked last.
    if (Interpreter.StreamIceColours != IceRequest::NotAsked)
        FUZZ_CHECK(PcBlinking() == (Interpreter.StreamIceColours == IceRequest::ColoursOff));
    // The bell never waits, and rings only on a VGA.
    FUZZ_CHECK(SimPauses().empty());
    if (Canvas.WholePicture) FUZZ_CHECK(!BellSounding());
}

void CheckInterpreterState() {
    CheckParserState();
    static_assert(sizeof Interpreter.ParamText.Chars == 255, "ParamText holds at most 255 bytes");
    for (uint8_t i = 0; i < Interpreter.ParamText.Length; i++) {
        uint8_t c = Interpreter.ParamText.Chars[i];
        FUZZ_CHECK((c >= '0' && c <= '9') || c == ';');
    }
}

static bool Blank(const uint8_t* bytes, size_t count) {
    static const uint8_t Zeros[4096] = {};
    for (size_t at = 0; at < count; at += sizeof Zeros) {
        size_t part = count - at < sizeof Zeros ? count - at : sizeof Zeros;
        if (memcmp(bytes + at, Zeros, part) != 0) return false;
    }
    return true;
}

void CheckCanvasStores(bool costly) {
    FUZZ_CHECK(CanvasReach <= Canvas.ShownBytes);
    FUZZ_CHECK(CanvasColourReach <= Canvas.ShownBytes);
    FUZZ_CHECK(Canvas.Colours || CanvasColourReach == 0);
    if (!costly) return;
    FUZZ_CHECK(Blank(CanvasCells + CanvasReach, CheckedEnd(CanvasReach) - CanvasReach));
    if (Canvas.Colours) {
        FUZZ_CHECK(Blank(reinterpret_cast<const uint8_t*>(CanvasColourCells + CanvasColourReach),
                         (CheckedEnd(CanvasColourReach) - CanvasColourReach) * sizeof *CanvasColourCells));
    }
    if (!Pc.FullVideoMemory) FUZZ_CHECK(Blank(Pc.VideoMemory + VgaWindowBytes, sizeof Pc.VideoMemory - VgaWindowBytes));
}

void EndRun(RunDisk disk) {
    if (disk == KeepTheDisk) {
        SimRewindDisks();
    } else {
        ResetSimDisks();
    }
    ResetScriptedClock();
}

void StartCanvas(FuzzCanvas canvas, uint16_t columns) {
    SimReset(canvas != FuzzVga);
    if (canvas == FuzzFull) SimUseFullCanvas(80, 25, FuzzFullCanvasBudget);
    if (canvas == FuzzFullAsLinux) SimUseFullCanvas(80, 25, FullCanvasBudgetBytes);
    InitInterpreter();
    OpenCanvas(columns);
    // As ClearVideoMemory leaves it, without 65,536 calls per input.
    memset(Pc.VideoMemory, 0, sizeof Pc.VideoMemory);
    CurrentAttribute = 0x07;
    CursorTo(1, 1);
    Interpreter.MaxRow = 0;
}
