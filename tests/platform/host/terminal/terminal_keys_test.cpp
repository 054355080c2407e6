// The terminal key decoder: what each terminal family sends for the keys of a PC
// keyboard, and the timing rule for a lone Esc.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/terminal/terminal_keys.h"

namespace {

// Feeds byte strings to the terminal key decoder and compares the keys, breaks and mouse events
// that come out. Decode hands over the bytes of one read and Expire applies the timeout; the
// decoder carries unfinished input from one call to the next and must be reset before its first
// use. Time is a plain number passed in, so the tests step to either side of a deadline without
// waiting. The table of sequences goes through DecodeAndSettle, and the timing tests make the
// calls one by one.
const TerminalInput Break = {true, 0};
// The word is the BIOS form, scan code in the high byte and character in the low one: Enter is
// 0x1C0D, scan code 1Ch with carriage return 0Dh.
TerminalInput Key(uint16_t word) { return TerminalInput{false, word}; }
// Column and row count from 1, as the terminal reports them: "\x1b[<64;3;4M" is expected as column
// 3, row 4.
TerminalInput Mouse(uint8_t what, uint16_t column, uint16_t row) { return TerminalInput{false, 0, what, column, row}; }

// Returns just what this call produced. An empty result can mean that the bytes were dropped or
// that they are held for later; TerminalKeysPending tells the two apart.
std::vector<TerminalInput> Decode(TerminalKeyDecoder& decoder, const std::string& bytes, uint64_t nowMs) {
    std::vector<TerminalInput> keys;
    DecodeTerminalBytes(decoder, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nowMs, keys);
    return keys;
}

// Settles held input whose wait is over at nowMs, and gives an empty vector while the wait still
// runs.
std::vector<TerminalInput> Expire(TerminalKeyDecoder& decoder, uint64_t nowMs) {
    std::vector<TerminalInput> keys;
    ExpireTerminalKeys(decoder, nowMs, keys);
    return keys;
}

// Bytes as they come in one read, then what the timeout settles.
std::vector<TerminalInput> DecodeAndSettle(const std::string& bytes) {
    TerminalKeyDecoder decoder;
    ResetTerminalKeys(decoder);
    std::vector<TerminalInput> keys = Decode(decoder, bytes, 1000);
    // Exactly at the deadline, which already counts as expired. This is what turns a lone Esc into
    // a key, and "\x1b[" with nothing after it into Alt+[ (0x1A00).
    std::vector<TerminalInput> settled = Expire(decoder, 1000 + TerminalEscapeTimeoutMs);
    keys.insert(keys.end(), settled.begin(), settled.end());
    // Holds for every case in the table: after the timeout even a cut-off sequence or character
    // may not linger and swallow the next key.
    EXPECT_FALSE(TerminalKeysPending(decoder));
    return keys;
}

// Name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct KeyCase {
    const char* Name;
    std::string Bytes;
    std::vector<TerminalInput> Keys;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name and not
// a dump of its members. It has to stay in the namespace of KeyCase to be found.
std::ostream& operator<<(std::ostream& out, const KeyCase& c) { return out << c.Name; }

// Movement keys have no character, so the low byte is 0 and the scan code alone tells them apart.
// They are shared because several terminal families send different bytes for the same key.
const std::vector<TerminalInput> Up = {Key(0x4800)}, Down = {Key(0x5000)}, Home = {Key(0x4700)}, End = {Key(0x4F00)},
                                 PgUp = {Key(0x4900)}, PgDn = {Key(0x5100)};

// One test per table row, so a broken sequence is reported under its own name. In xterm's
// sequences the modifier is 1 plus a sum of bits, Shift 1, Alt 2 and Ctrl 4: "\x1b[1;5A" is
// therefore Ctrl+Up, 0x8D00.
class TerminalKeySequences : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TerminalKeySequences, GiveBiosKeyWords) { EXPECT_EQ(DecodeAndSettle(GetParam().Bytes), GetParam().Keys); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Families, TerminalKeySequences,
    ::testing::Values(
        // xterm, normal and application cursor mode
        KeyCase{"xterm_up", "\x1b[A", Up}, KeyCase{"xterm_down", "\x1b[B", Down},
        KeyCase{"xterm_right_left", "\x1b[C\x1b[D", {Key(0x4D00), Key(0x4B00)}},
        KeyCase{"xterm_app_up", "\x1bOA", Up}, KeyCase{"xterm_app_down", "\x1bOB", Down},
        KeyCase{"xterm_home", "\x1b[H", Home}, KeyCase{"xterm_end", "\x1b[F", End},
        KeyCase{"xterm_app_home", "\x1bOH", Home}, KeyCase{"xterm_app_end", "\x1bOF", End},
        KeyCase{"xterm_pgup", "\x1b[5~", PgUp}, KeyCase{"xterm_pgdn", "\x1b[6~", PgDn},
        KeyCase{"xterm_f1_f4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {Key(0x3B00), Key(0x3C00), Key(0x3D00), Key(0x3E00)}},
        KeyCase{"xterm_f5_f12", "\x1b[15~\x1b[21~\x1b[24~", {Key(0x3F00), Key(0x4400), Key(0x8600)}},
        // xterm modifiers: Shift leaves the movement keys as they are, as on the PC
        KeyCase{"xterm_shift_down", "\x1b[1;2B", Down}, KeyCase{"xterm_shift_pgdn", "\x1b[6;2~", PgDn},
        KeyCase{"xterm_ctrl_up", "\x1b[1;5A", {Key(0x8D00)}}, KeyCase{"xterm_ctrl_pgdn", "\x1b[6;5~", {Key(0x7600)}},
        KeyCase{"xterm_alt_pgup", "\x1b[5;3~", {Key(0x9900)}}, KeyCase{"xterm_shift_f1", "\x1b[1;2P", {Key(0x5400)}},
        KeyCase{"old_xterm_ss3_modifier", "\x1bO5A", {Key(0x8D00)}},
        KeyCase{"shift_tab", "\x1b[Z", {Key(0x0F00)}},
        // VT220, tmux and screen: Find and Select are Home and End
        KeyCase{"vt220_home", "\x1b[1~", Home}, KeyCase{"vt220_end", "\x1b[4~", End},
        KeyCase{"vt220_insert_delete", "\x1b[2~\x1b[3~", {Key(0x5200), Key(0x5300)}},
        KeyCase{"vt220_f6_f10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
                {Key(0x4000), Key(0x4100), Key(0x4200), Key(0x4300), Key(0x4400)}},
        // rxvt
        KeyCase{"rxvt_home", "\x1b[7~", Home}, KeyCase{"rxvt_end", "\x1b[8~", End},
        KeyCase{"rxvt_shift_up", "\x1b[a", Up}, KeyCase{"rxvt_ctrl_down", "\x1bOb", {Key(0x9100)}},
        KeyCase{"rxvt_shift_pgdn", "\x1b[6$", PgDn}, KeyCase{"rxvt_ctrl_pgup", "\x1b[5^", {Key(0x8400)}},
        KeyCase{"rxvt_ctrl_shift_home", "\x1b[7@", {Key(0x7700)}},
        KeyCase{"rxvt_alt_up", "\x1b\x1b[A", {Key(0x9800)}},
        KeyCase{"rxvt_alt_pgdn", "\x1b\x1b[6~", {Key(0xA100)}},
        // the Linux console
        KeyCase{"linux_f1_f5", "\x1b[[A\x1b[[E", {Key(0x3B00), Key(0x3F00)}},
        KeyCase{"linux_home_end_pgup_pgdn", "\x1b[1~\x1b[4~\x1b[5~\x1b[6~", {Key(0x4700), Key(0x4F00), Key(0x4900), Key(0x5100)}},
        // plain keys
        KeyCase{"enter", "\r", {Key(0x1C0D)}}, KeyCase{"space", " ", {Key(0x3920)}},
        KeyCase{"letters", "aZ", {Key(0x1E61), Key(0x2C5A)}}, KeyCase{"digits", "10", {Key(0x0231), Key(0x0B30)}},
        KeyCase{"backspace_del_and_ctrl_h", "\x7f\x08", {Key(0x0E08), Key(0x0E08)}},
        KeyCase{"tab", "\t", {Key(0x0F09)}}, KeyCase{"ctrl_a", "\x01", {Key(0x1E01)}},
        KeyCase{"ctrl_c_is_break", "\x03", {Break}},
        KeyCase{"keypad_enter", "\x1bOM", {Key(0x1C0D)}},
        // Alt as a leading Esc
        KeyCase{"alt_x", "\x1bx", {Key(0x2D00)}}, KeyCase{"alt_1", "\x1b" "1", {Key(0x7800)}},
        KeyCase{"alt_enter", "\x1b\r", {Key(0x1C00)}},
        // Esc on its own, alone or before other keys
        KeyCase{"lone_esc", "\x1b", {Key(0x011B)}},
        KeyCase{"esc_esc", "\x1b\x1b", {Key(0x011B), Key(0x011B)}},
        KeyCase{"esc_then_esc_up", "\x1b\x1b\x1b[A", {Key(0x011B), Key(0x9800)}},
        KeyCase{"esc_bracket_alone_is_alt_bracket", "\x1b[", {Key(0x1A00)}},
        KeyCase{"esc_o_alone_is_alt_o", "\x1bO", {Key(0x1800)}},
        // CP437 characters typed in UTF-8
        KeyCase{"utf8_e_acute", "\xc3\xa9", {Key(0x0082)}}, KeyCase{"utf8_light_shade", "\xe2\x96\x91", {Key(0x00B0)}},
        KeyCase{"utf8_not_in_cp437", "\xe2\x82\xac", {}},
        // what is no key is dropped without taking the next key with it
        KeyCase{"unknown_csi", "\x1b[200~x", {Key(0x2D78)}}, KeyCase{"private_csi", "\x1b[?1;2cA", {Key(0x1E41)}},
        KeyCase{"unknown_tilde_code", "\x1b[99~\x1b[B", Down},
        KeyCase{"csi_broken_by_esc", "\x1b[1;\x1b[B", Down},
        KeyCase{"unfinished_csi", "\x1b[1;5", {}},
        KeyCase{"stray_continuation_byte", "\x80" "a", {Key(0x1E61)}},
        KeyCase{"truncated_utf8", "\xe2\x96", {}},
        // the mouse in xterm's SGR form: the wheel and the left button's presses
        KeyCase{"mouse_wheel", "\x1b[<64;3;4M\x1b[<65;300;200M",
                {Mouse(MouseWheelUp, 3, 4), Mouse(MouseWheelDown, 300, 200)}},
        KeyCase{"mouse_left_press_with_ctrl", "\x1b[<16;10;15M", {Mouse(MouseLeftPress, 10, 15)}},
        KeyCase{"mouse_release_move_and_other_buttons", "\x1b[<0;10;15m\x1b[<32;11;15M\x1b[<1;1;1M\x1b[<2;1;1M", {}},
        KeyCase{"mouse_broken_reports_then_a_key", "\x1b[<0;0;5M\x1b[<0;5M\x1b[<0;1;2;3M\x1b[B", Down}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.Name); });

TEST(TerminalKeyTiming, LoneEscWaitsForTheTimeout) {
    TerminalKeyDecoder decoder;
    ResetTerminalKeys(decoder);
    EXPECT_TRUE(Decode(decoder, "\x1b", 1000).empty());
    // One millisecond before the deadline the Esc is still held, since it may yet begin a
    // sequence; at the deadline it comes out as the Esc key.
    EXPECT_TRUE(Expire(decoder, 1000 + TerminalEscapeTimeoutMs - 1).empty());
    EXPECT_TRUE(TerminalKeysPending(decoder));
    EXPECT_EQ(Expire(decoder, 1000 + TerminalEscapeTimeoutMs), std::vector<TerminalInput>{Key(0x011B)});
    EXPECT_FALSE(TerminalKeysPending(decoder));
}
// clang-format on

TEST(TerminalKeyTiming, SequenceSplitAcrossReadsIsOneKey) {
    TerminalKeyDecoder decoder;
    ResetTerminalKeys(decoder);
    EXPECT_TRUE(Decode(decoder, "\x1b", 1000).empty());
    EXPECT_TRUE(Decode(decoder, "[", 1020).empty());
    // Here 30 ms have passed since the Esc and 10 since the bracket. Settling now would give Alt+[
    // and leave "6~" to be read as typed characters.
    EXPECT_TRUE(Expire(decoder, 1030).empty());
    EXPECT_EQ(Decode(decoder, "6~", 1040), PgDn);
    EXPECT_FALSE(TerminalKeysPending(decoder));
}

TEST(TerminalKeyTiming, KeysBeforeAnUnfinishedSequenceComeAtOnce) {
    TerminalKeyDecoder decoder;
    ResetTerminalKeys(decoder);
    // The trailing Esc must not hold back Down and Enter, which were complete before it in the
    // same read.
    EXPECT_EQ(Decode(decoder, "\x1b[B\r\x1b", 1000), (std::vector<TerminalInput>{Key(0x5000), Key(0x1C0D)}));
    EXPECT_TRUE(TerminalKeysPending(decoder));
    // The Esc's own wait starts with the read that brought it.
    EXPECT_TRUE(Decode(decoder, "", 1049).empty());
    EXPECT_TRUE(Expire(decoder, 1049).empty());
    // The literal times rest on a timeout of 50 ms, counted from the read at 1000, and must change
    // along with TerminalEscapeTimeoutMs. The empty read at 1049 does not start the wait anew.
    EXPECT_EQ(Expire(decoder, 1050), std::vector<TerminalInput>{Key(0x011B)});
}

TEST(TerminalKeyTiming, OverlongSequenceIsDroppedWithoutWaiting) {
    TerminalKeyDecoder decoder;
    ResetTerminalKeys(decoder);
    // Sixty parameter digits without a final byte are more than the decoder keeps, so it gives up
    // the sequence and emits none of the digits as keys.
    EXPECT_TRUE(Decode(decoder, "\x1b[" + std::string(60, '1'), 1000).empty());
    // A carriage return cannot belong to the sequence, so it ends the dropping and counts as Enter
    // at once, with no timeout needed.
    EXPECT_EQ(Decode(decoder, "\r", 1001), std::vector<TerminalInput>{Key(0x1C0D)});
    EXPECT_FALSE(TerminalKeysPending(decoder));
    // Dropped whole however it comes: its rest, final byte too, in a later read.
    EXPECT_TRUE(Decode(decoder, "\x1b[" + std::string(40, ';'), 1002).empty());
    // The decoder has to remember between reads that it is dropping. Otherwise "1;5A" would arrive
    // as four typed characters; instead it is swallowed up to its final byte A, and Enter is the
    // one key left.
    EXPECT_EQ(Decode(decoder, "1;5A\r", 1003), std::vector<TerminalInput>{Key(0x1C0D)});
    EXPECT_FALSE(TerminalKeysPending(decoder));
}

}  // namespace
