// FeedText over arbitrary bytes. The interpreter carries its state from one fed
// text to the next, so the canvas must come out the same however the bytes are
// cut into texts: in texts of 255, of one byte, and of lengths chosen from the
// input; and the same as FeedByte gives byte by byte, which FeedText's runs of
// cells and of parameters go round. After every text the parser's state must be
// whole.

#include "ansi/canvas.h"
#include "platform/sim/sim.h"
#include "support/fuzz_support.h"

namespace {

enum Cutting { LongestTexts, SingleBytes, ChosenLengths, ByteByByte };

InterpreterSnapshot Feed(const uint8_t* data, size_t size, bool fullVideoMemory, Cutting cutting, uint64_t seed) {
    StartCanvas(fullVideoMemory);
    Choices choices(seed);
    size_t at = 0;
    while (at < size) {
        size_t length = 255;
        if (cutting == SingleBytes) length = 1;
        // Mostly short texts, as the viewer's pieces are, now and then long ones.
        if (cutting == ChosenLengths) length = choices.Below(4) ? 1 + choices.Below(16) : 1 + choices.Below(255);
        if (length > size - at) length = size - at;
        if (cutting == ByteByByte) {
            length = 1;
            FeedByte(data[at]);
        } else {
            FeedText(TextRef(data + at, static_cast<uint8_t>(length)));
        }
        CheckInterpreterState();
        at += length;
    }
    CheckNothingStoredPastTheVgaWindow();
    return TakeInterpreterSnapshot();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint64_t seed = InputHash(data, size);
    bool fullVideoMemory = (seed & 1) != 0;
    InterpreterSnapshot whole = Feed(data, size, fullVideoMemory, LongestTexts, seed);
    FUZZ_CHECK(Feed(data, size, fullVideoMemory, ByteByByte, seed) == whole);
    FUZZ_CHECK(Feed(data, size, fullVideoMemory, SingleBytes, seed) == whole);
    FUZZ_CHECK(Feed(data, size, fullVideoMemory, ChosenLengths, seed) == whole);
    return 0;
}
