// The terminal's key decoder over arbitrary bytes, read in arbitrary pieces.
//
// The first byte chooses where the reads end; the rest is what the terminal sent.
// Whatever the bytes, the decoder never holds more than its buffer, gives at most
// one key a byte, and once its timeout has passed holds nothing. Pieces that come
// within the timeout give the same keys as the whole read at once: a sequence cut
// between two reads is the same sequence.

#include <vector>

#include "fuzz/support/fuzz_support.h"
#include "platform/host/terminal/terminal_keys.h"

static std::vector<TerminalInput> Decoded(const std::string& bytes, uint8_t cuts) {
    TerminalKeyDecoder decoder;
    ResetTerminalKeys(decoder);
    std::vector<TerminalInput> keys;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t at = 0;
    uint64_t step = 0;
    while (at < bytes.size()) {
        // Pieces of 1 to 8 bytes, by the bits of cuts in turn; none with cuts 0.
        size_t piece = cuts ? 1 + ((cuts >> (step % 6)) & 7) : bytes.size();
        if (piece > bytes.size() - at) piece = bytes.size() - at;
        DecodeTerminalBytes(decoder, data + at, piece, 0, keys);
        FUZZ_CHECK(decoder.PendingCount <= sizeof decoder.Pending);
        at += piece;
        step++;
    }
    ExpireTerminalKeys(decoder, TerminalEscapeTimeoutMs, keys);
    FUZZ_CHECK(!TerminalKeysPending(decoder));
    FUZZ_CHECK(keys.size() <= bytes.size());
    return keys;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBytes input(data, size);
    uint8_t cuts = input.Byte();
    std::string bytes = input.Rest();
    std::vector<TerminalInput> whole = Decoded(bytes, 0);
    FUZZ_CHECK(Decoded(bytes, cuts) == whole);

    // Reads far apart: each piece's unfinished sequence expires before the next
    // comes. Still bounded, and still nothing held at the end.
    TerminalKeyDecoder decoder;
    ResetTerminalKeys(decoder);
    std::vector<TerminalInput> keys;
    uint64_t now = 0;
    for (size_t at = 0; at < bytes.size(); at += 3, now += TerminalEscapeTimeoutMs) {
        size_t piece = bytes.size() - at < 3 ? bytes.size() - at : 3;
        DecodeTerminalBytes(decoder, reinterpret_cast<const uint8_t*>(bytes.data()) + at, piece, now, keys);
        ExpireTerminalKeys(decoder, now + TerminalEscapeTimeoutMs, keys);
        FUZZ_CHECK(!TerminalKeysPending(decoder));
    }
    FUZZ_CHECK(keys.size() <= bytes.size());
    return 0;
}
