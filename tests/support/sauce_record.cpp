#include "sauce_record.h"

static std::string Field(const std::string& text, size_t width, char pad) {
    return (text + std::string(width, pad)).substr(0, width);
}

std::string SauceRecord(const std::string& title, const std::string& author, char pad, const std::string& group,
                        const std::string& date) {
    std::string record = "SAUCE00" + Field(title, 35, pad) + Field(author, 20, pad) + Field(group, 20, ' ') + date;
    record.resize(128, '\0');
    return record;
}
