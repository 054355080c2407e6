// FeedText over arbitrary bytes, on a standard VGA, on all of video memory and on
// the full canvas at a width chosen from the input, in a small budget or in the
// Linux program's, which holds every row up to the most. The interpreter carries its
// state from one fed text to the next, so the canvas must come out the same
// however the bytes are cut into texts: in texts of 255, of one byte, and of
// lengths chosen from the input; and the same as FeedByte gives byte by byte,
// which FeedText's runs of cells and of parameters go round; and the same again
// when each text goes first to FeedRowText, as the loader's rows do, and what it
// leaves to FeedText (it may take cells, control bytes drawn as glyphs and ESC [
// sequences alone). After every
// text the parser's state must be whole.
//
// Every input is fed in texts of 255 and in one other cutting chosen from its
// hash; the inputs of the costly sample in every cutting, with the parameters
// checked after every text.

#include "ansi/interpreter.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/control_bytes.h"
#include "platform/sim/sim.h"

namespace {

enum Cutting { LongestTexts, SingleBytes, ChosenLengths, ByteByByte, RowTexts };
const Cutting OtherCuttings[] = {SingleBytes, ChosenLengths, ByteByByte, RowTexts};

// Widths the full canvas is tried at: the VGA's, narrower and wider, odd ones.
const uint16_t Widths[] = {80, 1, 7, 79, 100, 132, 161, 1000, 1450, 4096};

// The control bytes a row's text never holds: those that ring, move the cursor or
// end a line, FF (which the loader drops) and 1Ah (where its text ends). Every other
// byte below the space is drawn as its glyph.
bool LeavesTheRow(uint8_t b) {
    return b == Bell || b == Backspace || b == Tab || b == LineFeed || b == VerticalTab || b == FormFeed ||
           b == CarriageReturn || b == EndOfText;
}

void Feed(const uint8_t* data, size_t size, FuzzCanvas canvas, uint16_t columns, Cutting cutting, uint64_t seed,
          bool costly, InterpreterSnapshot& into) {
    StartCanvas(canvas, columns);
    Choices choices(seed);
    size_t at = 0;
    while (at < size) {
        size_t length = 255;
        if (cutting == SingleBytes) length = 1;
        // Mostly short texts, as the viewer's pieces are, now and then long ones.
        if (cutting == ChosenLengths || cutting == RowTexts) {
            length = choices.Below(4) ? 1 + choices.Below(16) : 1 + choices.Below(255);
        }
        if (length > size - at) length = size - at;
        if (cutting == ByteByByte) {
            length = 1;
            FeedByte(data[at]);
        } else if (cutting == RowTexts) {
            uint8_t fed = FeedRowText(TextRef(data + at, static_cast<uint8_t>(length)));
            for (uint8_t k = 0; k < fed; k++) FUZZ_CHECK(!LeavesTheRow(data[at + k]));
            FeedText(TextRef(data + at + fed, static_cast<uint8_t>(length - fed)));
        } else {
            FeedText(TextRef(data + at, static_cast<uint8_t>(length)));
        }
        if (costly) {
            CheckInterpreterState();
        } else {
            CheckParserState();
        }
        at += length;
    }
    CheckInterpreterState();
    CheckCanvasStores(costly);
    TakeInterpreterSnapshot(into, costly);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static InterpreterSnapshot whole, cut;
    uint64_t seed = InputHash(data, size);
    FuzzCanvas canvas = static_cast<FuzzCanvas>(seed % FuzzCanvasKinds);
    uint16_t columns = Widths[(seed >> 8) % (sizeof Widths / sizeof Widths[0])];
    bool costly = CostlyChecks(seed);
    const size_t others = sizeof OtherCuttings / sizeof OtherCuttings[0];
    Cutting chosen = OtherCuttings[(seed >> 16) % others];
    Feed(data, size, canvas, columns, LongestTexts, seed, costly, whole);
    for (Cutting cutting : OtherCuttings) {
        if (!costly && cutting != chosen) continue;
        Feed(data, size, canvas, columns, cutting, seed, costly, cut);
        FUZZ_CHECK(cut == whole);
    }
    EndRun();
    return 0;
}
