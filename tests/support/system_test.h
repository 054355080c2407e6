// The fixture of the tests on the simulated PC: a fresh machine, a zeroed system
// and a cleared canvas before every test, and small helpers to feed bytes and read the canvas.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ansi/interpreter.h"
#include "platform/sim/sim.h"
#include "tests/support/sauce_record.h"

class SystemTest : public ::testing::Test {
  protected:
    void SetUp() override;
};

// Feeds bytes through FeedText in texts of up to 255 bytes.
void Feed(const std::string& bytes);

// A text of n copies of c.
std::string Repeat(char c, size_t n);

// The bytes of a file with CR LF line ends from lines.
std::string Lines(std::initializer_list<std::string> lines);

// The name of a parameterised test's case: its sentence, with everything but
// letters and digits made "_" (GoogleTest refuses two cases of one name).
std::string CaseName(const std::string& sentence);

// The text of a BoundedText, for comparisons.
template <uint8_t N>
std::string Text(const BoundedText<N>& text) {
    return std::string(reinterpret_cast<const char*>(text.Chars), text.Length);
}
