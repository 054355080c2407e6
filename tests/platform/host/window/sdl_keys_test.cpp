// SDL's keys as BIOS key words: the keys drift reads, characters through text
// input with the scan code of the key typed, and the keys that are not keys.

#include <gtest/gtest.h>

#include "platform/host/window/sdl_keys.h"

// Checks how an SDL key press, and the text that may follow it, become 16-bit key words with the
// scan code in the high byte and the character in the low one. Key builds the press, Type plays it
// and its text through a fresh state, and a table compares the words that come out. The order
// matters: SdlKeyDown goes first, because SdlTextInput takes the scan code from what that call
// left in the state.
static SDL_Keysym Key(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
    SDL_Keysym key = {};
    key.scancode = scancode;
    key.sym = sym;
    key.mod = mod;
    return key;
}

// A key pressed and the text it typed, if any, as the key words they give.
static std::vector<uint16_t> Type(const SDL_Keysym& key, const char* text = nullptr) {
    // A new state for each call keeps one case's scan code out of the next.
    SdlKeyState state;
    StartSdlKeys(state);
    std::vector<uint16_t> words;
    SdlKeyResult result = SdlKeyDown(state, key);
    // A key that types text must give nothing here: "a" would otherwise yield two words and fail
    // against its single 0x1E61.
    if (result.Action == SdlKeyBios) words.push_back(result.BiosKey);
    if (text) {
        uint16_t keys[32];
        int count = SdlTextInput(state, text, keys);
        words.insert(words.end(), keys, keys + count);
    }
    return words;
}

TEST(SdlKeys, KeysBecomeTheBiosKeyWords) {
    // Scan codes follow the key's position and characters follow the text: the German z sits at
    // SDL's Y, so 0x15 and 0x7A make 0x157A. Empty Words means that no key word may come out at
    // all.
    struct Case {
        const char* Name;
        SDL_Keysym Key;
        const char* Text;
        std::vector<uint16_t> Words;
    } cases[] = {
        {"Enter", Key(SDL_SCANCODE_RETURN, SDLK_RETURN), nullptr, {0x1C0D}},
        {"keypad Enter", Key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), nullptr, {0x1C0D}},
        {"Esc", Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), nullptr, {0x011B}},
        {"Space", Key(SDL_SCANCODE_SPACE, SDLK_SPACE), " ", {0x3920}},
        {"Up", Key(SDL_SCANCODE_UP, SDLK_UP), nullptr, {0x4800}},
        {"Down", Key(SDL_SCANCODE_DOWN, SDLK_DOWN), nullptr, {0x5000}},
        {"PgUp", Key(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), nullptr, {0x4900}},
        {"PgDn", Key(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), nullptr, {0x5100}},
        {"Home", Key(SDL_SCANCODE_HOME, SDLK_HOME), nullptr, {0x4700}},
        {"End", Key(SDL_SCANCODE_END, SDLK_END), nullptr, {0x4F00}},
        {"Shift-Up is Up", Key(SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT), nullptr, {0x4800}},
        {"keypad 2 without Num Lock", Key(SDL_SCANCODE_KP_2, SDLK_KP_2), nullptr, {0x5000}},
        {"keypad 2 with Num Lock", Key(SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM), "2", {0x5032}},
        {"a", Key(SDL_SCANCODE_A, SDLK_a), "a", {0x1E61}},
        {"Shift-a", Key(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), "A", {0x1E41}},
        {"digit 1", Key(SDL_SCANCODE_1, SDLK_1), "1", {0x0231}},
        {"z on a German keyboard", Key(SDL_SCANCODE_Y, SDLK_z), "z", {0x157A}},
        {"e acute, in CP437", Key(SDL_SCANCODE_2, SDLK_2), "\xc3\xa9", {0x0382}},
        {"a character CP437 lacks", Key(SDL_SCANCODE_E, SDLK_e), "\xe2\x82\xac", {}},
        {"Ctrl-A", Key(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), nullptr, {0x1E01}},
        {"F1", Key(SDL_SCANCODE_F1, SDLK_F1), nullptr, {0x3B00}},
        {"Shift on its own", Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), nullptr, {}},
    };
    for (const Case& c : cases) {
        // Whole vectors are compared, so a surplus word fails as surely as a wrong one.
        EXPECT_EQ(Type(c.Key, c.Text), c.Words) << c.Name;
    }
}

TEST(SdlKeys, CtrlCAndCtrlBreakBreakAltEnterFillsTheScreen) {
    SdlKeyState state;
    StartSdlKeys(state);
    EXPECT_EQ(SdlKeyDown(state, Key(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL)).Action, SdlKeyBreak);
    EXPECT_EQ(SdlKeyDown(state, Key(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_RCTRL)).Action, SdlKeyBreak);
    EXPECT_EQ(SdlKeyDown(state, Key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)).Action, SdlKeyFullScreen);
}

// Text that arrives without a key of its own (an input method) has no scan code.
TEST(SdlKeys, TextWithoutItsKeyHasNoScanCode) {
    SdlKeyState state;
    StartSdlKeys(state);
    // Called only for the scan code it leaves in the state.
    SdlKeyDown(state, Key(SDL_SCANCODE_B, SDLK_b));
    uint16_t keys[8];
    // One press covers one character: b gets B's 0x30, c gets 0. The assertion stops the test
    // before unfilled entries are read.
    ASSERT_EQ(SdlTextInput(state, "bc", keys), 2);
    EXPECT_EQ(keys[0], 0x3062);
    EXPECT_EQ(keys[1], 0x0063);
    ASSERT_EQ(SdlTextInput(state, "d", keys), 1);
    EXPECT_EQ(keys[0], 0x0064);
}
