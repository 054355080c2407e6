#include "tests/support/system_test.h"

#include "browser/browser.h"
#include "shell/shell.h"

void SystemTest::SetUp() {
    SimReset();
    InitInterpreter();
    // As before every view: the canvas starts as empty black cells.
    ClearVideoMemory();
    // The catalogue's slots are there for the tests to fill before any build.
    UseCatalogueRoom();
}

void Feed(const std::string& bytes) {
    for (size_t at = 0; at < bytes.size(); at += 255) {
        size_t count = bytes.size() - at < 255 ? bytes.size() - at : 255;
        FeedText(TextRef(reinterpret_cast<const uint8_t*>(bytes.data() + at), static_cast<uint8_t>(count)));
    }
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

std::string CaseName(const std::string& sentence) {
    std::string name;
    for (char c : sentence) name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

std::string Lines(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}
