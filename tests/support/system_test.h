// The fixture of the tests on the simulated PC: a fresh machine, a zeroed system
// and a cleared canvas before every test, and small helpers to feed bytes and read the canvas.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ansi/canvas.h"
#include "platform/sim/sim.h"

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

// A 128-byte SAUCE record with the title and author, blank-padded as the published
// layout has them (or padded with pad).
std::string SauceRecord(const std::string& title, const std::string& author, char pad = ' ');

// The text of a BoundedText, for comparisons.
template <uint8_t N>
std::string Text(const BoundedText<N>& text) {
    return std::string(reinterpret_cast<const char*>(text.Chars), text.Length);
}
