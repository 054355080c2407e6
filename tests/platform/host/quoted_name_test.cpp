// Names in messages: as they stand when a terminal shows them as they are, else
// whole in the shell's $'...' form, every byte a terminal would act on escaped.

#include "platform/host/quoted_name.h"

#include <gtest/gtest.h>

namespace {

TEST(QuotedName, EscapesWhatATerminalWouldActOnAndNothingElse) {
    const struct {
        std::string Name, Shown;
    } cases[] = {
        {"PIC.ANS", "PIC.ANS"},
        {"a picture's name.ans", "a picture's name.ans"},
        {"caf\xc3\xa9 \xe2\x96\x88\xf0\x9f\x8e\xa8.ans", "caf\xc3\xa9 \xe2\x96\x88\xf0\x9f\x8e\xa8.ans"},
        {"", ""},
        // Controls: C0 by name or in octal, DEL, and C1 in UTF-8.
        {"\x1b]0;owned\x07.ans", "$'\\e]0;owned\\a.ans'"},
        {"\x1b[2J", "$'\\e[2J'"},
        {"a\nb\tc\rd", "$'a\\nb\\tc\\rd'"},
        {std::string("nul\0x", 5), "$'nul\\000x'"},
        {"\x01\x7f", "$'\\001\\177'"},
        {"c1\xc2\x9b"
         "2J",
         "$'c1\\302\\2332J'"},
        // Not UTF-8: a stray byte, a cut-off character, an overlong form, a surrogate,
        // past U+10FFFF.
        {"\xff.ans", "$'\\377.ans'"},
        {"\xe2\x96", "$'\\342\\226'"},
        {"\xc0\xaf", "$'\\300\\257'"},
        {"\xed\xa0\x80", "$'\\355\\240\\200'"},
        {"\xf4\x90\x80\x80", "$'\\364\\220\\200\\200'"},
        // In the escaped form, quotes and backslashes are escaped too, and what is
        // printable stays as it is.
        {"it's\\\x1b\xc3\xa9", "$'it\\'s\\\\\\e\xc3\xa9'"},
    };
    for (const auto& c : cases) EXPECT_EQ(QuotedName(c.Name), c.Shown) << c.Shown;
}

}  // namespace
