#include "system_test.h"

#include "shell/shell.h"

void SystemTest::SetUp() {
    SimReset();
    InitInterpreter();
    // As before every view: the canvas starts as empty black cells.
    ClearVideoMemory();
}

void Feed(const std::string& bytes) {
    for (size_t at = 0; at < bytes.size(); at += 255) {
        size_t count = bytes.size() - at < 255 ? bytes.size() - at : 255;
        FeedText(TextRef(reinterpret_cast<const uint8_t*>(bytes.data() + at), static_cast<uint8_t>(count)));
    }
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

std::string Lines(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

std::string SauceRecord(const std::string& title, const std::string& author, char pad) {
    std::string record = "SAUCE00";
    record += (title + std::string(35, pad)).substr(0, 35);
    record += (author + std::string(20, pad)).substr(0, 20);
    record += std::string(20, ' ');  // group
    record += "19960101";
    record.resize(128, '\0');
    return record;
}
