#include "fuzz_support.h"

#include <string.h>

#include "ansi/canvas.h"
#include "platform/canvas.h"
#include "platform/console.h"
#include "platform/sim/sim.h"

uint64_t InputHash(const uint8_t* data, size_t size) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; i++) {
        hash ^= data[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

uint64_t Choices::Next() {
    uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool InterpreterSnapshot::operator==(const InterpreterSnapshot& o) const {
    return Video == o.Video && Colours == o.Colours && CursorColumn == o.CursorColumn && CursorRow == o.CursorRow &&
           MaxRow == o.MaxRow && ParserState == o.ParserState && ParamText == o.ParamText &&
           SavedColumn == o.SavedColumn && SavedRow == o.SavedRow && Attribute == o.Attribute &&
           Foreground == o.Foreground && Background == o.Background && ColoursInUse == o.ColoursInUse &&
           Speaker == o.Speaker && Pauses == o.Pauses;
}

static bool IsSpeakerPort(uint16_t port) { return port == 0x42 || port == 0x43 || port == 0x61; }

InterpreterSnapshot TakeInterpreterSnapshot() {
    InterpreterSnapshot s;
    if (Canvas.Colours) {
        s.Video.assign(CanvasCells, CanvasCells + Canvas.ShownBytes);
        s.Colours.assign(CanvasColourCells, CanvasColourCells + Canvas.ShownBytes);
    } else {
        s.Video.assign(Pc.VideoMemory, Pc.VideoMemory + sizeof Pc.VideoMemory);
    }
    s.CursorColumn = CursorColumn;
    s.CursorRow = CursorRow;
    s.MaxRow = MaxRow;
    s.ParserState = ParserState;
    s.ParamText.assign(reinterpret_cast<const char*>(ParamText.Chars), ParamText.Length);
    s.SavedColumn = SavedColumn;
    s.SavedRow = SavedRow;
    s.Attribute = CurrentAttribute;
    s.Foreground = ForegroundColour;
    s.Background = BackgroundColour;
    s.ColoursInUse = ColoursInUse;
    for (const SimPortWrite& w : SimPortWrites()) {
        if (IsSpeakerPort(w.Port)) s.Speaker.push_back(static_cast<uint32_t>(w.Port) << 8 | w.Value);
    }
    s.Pauses = SimPauses();
    return s;
}

void CheckInterpreterState() {
    FUZZ_CHECK(ParserState <= ParserSequence);
    static_assert(sizeof ParamText.Chars == 255, "ParamText holds at most 255 bytes");
    if (ParserState != ParserSequence) FUZZ_CHECK(ParamText.Length == 0);
    for (uint8_t i = 0; i < ParamText.Length; i++) {
        uint8_t c = ParamText.Chars[i];
        FUZZ_CHECK((c >= '0' && c <= '9') || c == ';');
    }
}

void CheckNothingStoredPastTheVgaWindow() {
    if (Pc.FullVideoMemory) return;
    for (size_t i = 32768; i < sizeof Pc.VideoMemory; i++) FUZZ_CHECK(Pc.VideoMemory[i] == 0);
}

void StartCanvas(FuzzCanvas canvas, uint16_t columns) {
    SimReset(canvas != FuzzVga);
    if (canvas == FuzzFull) SimUseFullCanvas(80, 25, FuzzFullCanvasBudget);
    InitInterpreter();
    OpenCanvas(columns);
    // As ClearVideoMemory leaves it, without 65,536 calls per input.
    memset(Pc.VideoMemory, 0, sizeof Pc.VideoMemory);
    CurrentAttribute = 0x07;
    CursorTo(1, 1);
    MaxRow = 0;
}
