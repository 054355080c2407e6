/*
 * Turns SDL's key presses and text input into BIOS key words. A press with a fixed word, or a
 * command such as Alt-Enter, is answered at once by SdlKeyDown. For a press that should type a
 * character it only leaves the scan code in SdlKeyState, and the SdlTextInput that follows joins
 * that code to the character. Both calls must therefore share one state and run in the order SDL
 * delivers the events.
 */
#include "platform/host/window/sdl_keys.h"

#include "platform/vga_text/cp437.h"

struct KeyWord {
    SDL_Scancode Key;
    uint16_t Word;
};

// Keys without a character, and the control keys, whatever the layout.
// clang-format off
static const KeyWord NamedKeys[] = {
    {SDL_SCANCODE_RETURN, 0x1C0D},   {SDL_SCANCODE_KP_ENTER, 0x1C0D},  {SDL_SCANCODE_ESCAPE, 0x011B},
    {SDL_SCANCODE_BACKSPACE, 0x0E08}, {SDL_SCANCODE_TAB, 0x0F09},      {SDL_SCANCODE_UP, 0x4800},
    {SDL_SCANCODE_DOWN, 0x5000},     {SDL_SCANCODE_LEFT, 0x4B00},      {SDL_SCANCODE_RIGHT, 0x4D00},
    {SDL_SCANCODE_HOME, 0x4700},     {SDL_SCANCODE_END, 0x4F00},       {SDL_SCANCODE_PAGEUP, 0x4900},
    {SDL_SCANCODE_PAGEDOWN, 0x5100}, {SDL_SCANCODE_INSERT, 0x5200},    {SDL_SCANCODE_DELETE, 0x5300},
    {SDL_SCANCODE_F1, 0x3B00},       {SDL_SCANCODE_F2, 0x3C00},        {SDL_SCANCODE_F3, 0x3D00},
    {SDL_SCANCODE_F4, 0x3E00},       {SDL_SCANCODE_F5, 0x3F00},        {SDL_SCANCODE_F6, 0x4000},
    {SDL_SCANCODE_F7, 0x4100},       {SDL_SCANCODE_F8, 0x4200},        {SDL_SCANCODE_F9, 0x4300},
    {SDL_SCANCODE_F10, 0x4400},      {SDL_SCANCODE_F11, 0x8500},       {SDL_SCANCODE_F12, 0x8600},
};
// clang-format on

// The keypad with Num Lock off: the cursor keys printed on it.
// clang-format off
static const KeyWord KeypadKeys[] = {
    {SDL_SCANCODE_KP_7, 0x4700}, {SDL_SCANCODE_KP_8, 0x4800}, {SDL_SCANCODE_KP_9, 0x4900},
    {SDL_SCANCODE_KP_4, 0x4B00}, {SDL_SCANCODE_KP_6, 0x4D00}, {SDL_SCANCODE_KP_1, 0x4F00},
    {SDL_SCANCODE_KP_2, 0x5000}, {SDL_SCANCODE_KP_3, 0x5100}, {SDL_SCANCODE_KP_0, 0x5200},
    {SDL_SCANCODE_KP_PERIOD, 0x5300},
};
// clang-format on

struct KeyScan {
    SDL_Scancode Key;
    uint8_t Scan;
};

// The PC keyboard's scan codes of the keys that type characters, by position.
// clang-format off
static const KeyScan TypingKeys[] = {
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C}, {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21}, {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_KP_DIVIDE, 0x35},
};
// clang-format on

template <size_t N>
static const KeyWord* Find(const KeyWord (&table)[N], SDL_Scancode key) {
    for (const KeyWord& entry : table) {
        if (entry.Key == key) return &entry;
    }
    return nullptr;
}

// Gives 0 for a key that is not in TypingKeys; its character then goes out with a high byte of 0.
static uint8_t ScanCodeOf(SDL_Scancode key) {
    for (const KeyScan& entry : TypingKeys) {
        if (entry.Key == key) return entry.Scan;
    }
    return 0;
}

// With 0 here, text that arrives before any key press carries no scan code.
void StartSdlKeys(SdlKeyState& state) { state.TextScanCode = 0; }

// The early returns leave TextScanCode as it was; only a press that reaches the end replaces it.
SdlKeyResult SdlKeyDown(SdlKeyState& state, const SDL_Keysym& key) {
    bool ctrl = key.mod & KMOD_CTRL;
    bool alt = key.mod & KMOD_ALT;
    bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    // Tested before NamedKeys, which would give 1C0Dh for Enter whether or not Alt is held.
    if (alt && enter) return {SdlKeyFullScreen, 0};
    // Must come before the Ctrl-letter case below, which would turn Ctrl-C into a key word. C goes
    // by the layout's symbol, Pause by its position.
    if (ctrl && (key.sym == SDLK_c || key.scancode == SDL_SCANCODE_PAUSE)) return {SdlKeyBreak, 0};

    if (const KeyWord* named = Find(NamedKeys, key.scancode)) {
        if (named->Word == 0x0F09 && (key.mod & KMOD_SHIFT)) return {SdlKeyBios, 0x0F00};  // Shift-Tab
        return {SdlKeyBios, named->Word};
    }
    // With Num Lock on, the keypad falls through to TypingKeys and waits for its text: 7 becomes
    // 4737h that way, against 4700h here. Keypad 5 has no entry in KeypadKeys and falls through in
    // either state.
    if (!(key.mod & KMOD_NUM)) {
        if (const KeyWord* keypad = Find(KeypadKeys, key.scancode)) return {SdlKeyBios, keypad->Word};
    }
    uint8_t scan = ScanCodeOf(key.scancode);
    // Ctrl with a letter types its control character, as on the PC: Ctrl-A 1E01h.
    if (ctrl && key.sym >= SDLK_a && key.sym <= SDLK_z) {
        // The high byte follows the key's position and the low byte the layout: where A sits at
        // SDL_SCANCODE_Q, Ctrl-A gives 1001h.
        return {SdlKeyBios, static_cast<uint16_t>((scan << 8) | (key.sym - SDLK_a + 1))};
    }
    // Overwrites what an earlier press left, so after a dead key the letter that completes it
    // supplies the scan code.
    state.TextScanCode = scan;
    return {SdlKeyNone, 0};
}

// found tells a miss from a match. The search starts at 1, so a match never gives character 0,
// which in a key word means a key without a character.
static uint8_t ToCp437(uint32_t codePoint, bool& found) {
    found = true;
    // Space to ~ have the same codes in CP437, so the table is searched only for the rest.
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<uint8_t>(codePoint);
    for (int c = 1; c < 256; c++) {
        if (Cp437ToUnicode[c] == codePoint) return static_cast<uint8_t>(c);
    }
    found = false;
    return 0;
}

// One code point from UTF-8 at text; moves text past it. A malformed byte counts
// as a code point of its own that no CP437 glyph has.
static uint32_t NextCodePoint(const unsigned char*& text) {
    unsigned char lead = *text++;
    // The number of continuation bytes, read from the lead byte's top bits; -1 for a stray
    // continuation byte or a lead of F8h and above.
    int more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0) return 0xFFFFFFFF;
    // The mask leaves the lead's payload: 1Fh, 0Fh or 07h for 1, 2 or 3 further bytes. For C3h
    // A9h, C3h & 1Fh is 3, and 3 << 6 | 29h gives E9h, which is é.
    uint32_t codePoint = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 0; i < more; i++) {
        // The byte that breaks the sequence is not consumed, so the next call starts at it. The
        // closing 0 fails this test too, which keeps a sequence cut short from reading past the
        // end of the text.
        if ((*text & 0xC0) != 0x80) return 0xFFFFFFFF;
        codePoint = (codePoint << 6) | (*text++ & 0x3F);
    }
    return codePoint;
}

int SdlTextInput(SdlKeyState& state, const char* text, uint16_t* keys) {
    int count = 0;
    const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
    while (*at) {
        bool found;
        uint8_t character = ToCp437(NextCodePoint(at), found);
        // A dropped character leaves TextScanCode for the next one in the text.
        if (!found) continue;
        keys[count++] = static_cast<uint16_t>((state.TextScanCode << 8) | character);
        state.TextScanCode = 0;  // further characters of the same text came from no key of their own
    }
    // Needed as well when the text was empty or wholly dropped: otherwise a later text could take
    // this key's scan code.
    state.TextScanCode = 0;
    return count;
}
