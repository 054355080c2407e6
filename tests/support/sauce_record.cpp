#include "tests/support/sauce_record.h"

#include "platform/sauce_record.h"

static std::string Field(const std::string& text, size_t width, char pad) {
    return (text + std::string(width, pad)).substr(0, width);
}

std::string SauceRecord(const std::string& title, const std::string& author, char pad, const std::string& group,
                        const std::string& date) {
    std::string record = "SAUCE00" + Field(title, 35, pad) + Field(author, 20, pad) + Field(group, 20, ' ') + date;
    record.resize(128, '\0');
    return record;
}

std::string TypedSauceRecord(const std::string& title, uint8_t dataType, uint8_t fileType, uint16_t width,
                             uint8_t flags) {
    std::string record = SauceRecord(title, "Somebody");
    record[SauceDataTypeOffset] = static_cast<char>(dataType);
    record[SauceFileTypeOffset] = static_cast<char>(fileType);
    record[SauceWidthOffset] = static_cast<char>(width & 0xFF);
    record[SauceWidthOffset + 1] = static_cast<char>(width >> 8);
    record[SauceFlagsOffset] = static_cast<char>(flags);
    return record;
}

std::string CharacterArtRecord(const std::string& title, uint16_t columns, uint8_t cellDots, bool nonBlink,
                               bool stretched) {
    const uint8_t AnsiFileType = 1;
    uint8_t flags = cellDots == 8 ? SauceLetterSpacing8 : cellDots == 9 ? SauceLetterSpacing9 : 0;
    if (nonBlink) flags |= SauceNonBlink;
    if (stretched) flags |= SauceAspectStretch;
    return TypedSauceRecord(title, SauceCharacterData, AnsiFileType, columns, flags);
}
