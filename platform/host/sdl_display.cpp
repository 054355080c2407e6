// The SDL2 window: the emulated PC's 80x25 colour text screen as a VGA shows it,
// 720x400 with 9-dot cells (mode 3's own) or 640x400 with 8-dot cells when
// DRIFT_CELL_WIDTH=8, scaled by whole factors to the window with its aspect kept.
// The display start and preset row scan move it by scan lines, video memory is
// shown as it changes, bit 7 blinks. Keys become BIOS key words; Ctrl-C and
// closing the window are Ctrl-Break; the speaker is a square wave.

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "../display.h"
#include "../emulated/pc.h"
#include "host.h"
#include "sdl_keys.h"
#include "text_screen.h"
#include "vga_font.h"

// Rows drawn from the display start: 25, and the ones a preset row scan of up to
// 31 lines pulls into view.
const int ShownRows = TextRows + 2;
const int ScreenHeight = TextRows * VgaGlyphHeight;  // 400 scan lines

const int AudioRate = 48000;
const int16_t ToneAmplitude = 6000;

static struct {
    SDL_Window* Window;
    SDL_Renderer* Renderer;
    SDL_Texture* Texture;
    SDL_AudioDeviceID Audio;
    bool VideoStarted;
    VgaFont Font;
    int Width;  // 640 or 720
    uint32_t* Pixels;
    // What the window shows, so that a frame like the last is not drawn again.
    uint8_t Cells[ShownRows * TextColumns * 2];
    uint8_t ShownRowScan;
    bool ShownBlink;
    bool Shown;
    bool BreakSent;
    SdlKeyState Keys;
    double TonePhase;  // audio thread only
} Sdl;

static void Fail(const std::string& why) { fprintf(stderr, "drift: no SDL window: %s\n", why.c_str()); }

// 8 or 9 dots from DRIFT_CELL_WIDTH, 9 without it; 0 for anything else.
static int CellWidth() {
    const char* wanted = getenv("DRIFT_CELL_WIDTH");
    if (!wanted || !*wanted) return 9;
    if (strcmp(wanted, "8") == 0) return 8;
    if (strcmp(wanted, "9") == 0) return 9;
    return 0;
}

// ---- the speaker ----

// A square wave at the speaker's tone, its phase carried across buffers.
static void FillAudio(void*, Uint8* stream, int length) {
    int16_t* samples = reinterpret_cast<int16_t*>(stream);
    int count = length / static_cast<int>(sizeof(int16_t));
    uint32_t hz = HostToneHz();
    if (hz == 0 || hz >= AudioRate / 2) {
        memset(stream, 0, length);
        Sdl.TonePhase = 0;
        return;
    }
    double step = static_cast<double>(hz) / AudioRate;
    for (int i = 0; i < count; i++) {
        samples[i] = Sdl.TonePhase < 0.5 ? ToneAmplitude : -ToneAmplitude;
        Sdl.TonePhase += step;
        if (Sdl.TonePhase >= 1) Sdl.TonePhase -= 1;
    }
}

// Without a sound device the program runs silent.
static void OpenSpeaker() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec wanted = {}, got = {};
    wanted.freq = AudioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;  // about 11 ms: a 75 ms bell is heard whole
    wanted.callback = FillAudio;
    Sdl.Audio = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (Sdl.Audio != 0) SDL_PauseAudioDevice(Sdl.Audio, 0);
}

// ---- the window ----

// The largest whole factor at which the screen fits nine tenths of the desktop.
static int StartingScale(int width) {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 1;
    int scale = 1;
    while (width * (scale + 1) * 10 <= desktop.w * 9 && ScreenHeight * (scale + 1) * 10 <= desktop.h * 9) scale++;
    return scale;
}

// A window, hidden until it is ready, and its renderer; null when either fails.
// A window made before goes, with it anything that renderer set up for it.
static SDL_Renderer* CreateWindowAndRenderer(int scale, Uint32 flags) {
    if (Sdl.Window) SDL_DestroyWindow(Sdl.Window);
    Sdl.Window =
        SDL_CreateWindow("drift", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Sdl.Width * scale,
                         ScreenHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!Sdl.Window) return nullptr;
    SDL_SetWindowMinimumSize(Sdl.Window, Sdl.Width, ScreenHeight);
    return SDL_CreateRenderer(Sdl.Window, -1, flags);
}

// An OpenGL renderer whose OpenGL is Mesa's drawing on the processor (no graphics
// card at work, as under Xvfb or in many virtual machines).
static bool RendersOnProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || strncmp(info.name, "opengl", 6) != 0) return false;
    typedef const unsigned char* (*GetString)(unsigned);
    GetString getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    const char* name = reinterpret_cast<const char*>(getString(0x1F01));  // GL_RENDERER
    return name && (strstr(name, "llvmpipe") || strstr(name, "softpipe") || strstr(name, "Software Rasterizer"));
}

static void CloseWindow() {
    if (Sdl.Audio) SDL_CloseAudioDevice(Sdl.Audio);
    if (Sdl.Texture) SDL_DestroyTexture(Sdl.Texture);
    if (Sdl.Renderer) SDL_DestroyRenderer(Sdl.Renderer);
    if (Sdl.Window) SDL_DestroyWindow(Sdl.Window);
    if (Sdl.VideoStarted) SDL_Quit();
    delete[] Sdl.Pixels;
    Sdl.Audio = 0;
    Sdl.Texture = nullptr;
    Sdl.Renderer = nullptr;
    Sdl.Window = nullptr;
    Sdl.VideoStarted = false;
    Sdl.Pixels = nullptr;
}

static bool OpenWindow() {
    int cellWidth = CellWidth();
    if (cellWidth == 0) {
        Fail("DRIFT_CELL_WIDTH must be 8 or 9");
        return false;
    }
    std::string error;
    if (!LoadVgaFont(cellWidth, Sdl.Font, error)) {
        Fail(error);
        return false;
    }
    Sdl.Width = TextColumns * cellWidth;

    // Ctrl-C in the window is Ctrl-Break; SIGINT and SIGTERM end the program as
    // they always do.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        Fail(SDL_GetError());
        return false;
    }
    Sdl.VideoStarted = true;
    int scale = StartingScale(Sdl.Width);
    // Paced by the frame clock, 70 frames a second, not by the monitor's rate.
    Sdl.Renderer = CreateWindowAndRenderer(scale, 0);
    // Unless a renderer was asked for by name: OpenGL drawn by the processor
    // costs several times what SDL's own software renderer does.
    if (Sdl.Renderer && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && RendersOnProcessor(Sdl.Renderer)) {
        SDL_DestroyRenderer(Sdl.Renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        Sdl.Renderer = CreateWindowAndRenderer(scale, SDL_RENDERER_SOFTWARE);
    }
    if (!Sdl.Renderer) Sdl.Renderer = CreateWindowAndRenderer(scale, SDL_RENDERER_SOFTWARE);
    if (Sdl.Renderer) {
        Sdl.Texture = SDL_CreateTexture(Sdl.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, Sdl.Width,
                                        ScreenHeight);
    }
    if (!Sdl.Texture) {
        Fail(SDL_GetError());
        CloseWindow();
        return false;
    }
    Sdl.Pixels = new uint32_t[static_cast<size_t>(Sdl.Width) * ScreenHeight];
    SDL_ShowWindow(Sdl.Window);
    Sdl.Shown = false;
    Sdl.BreakSent = false;
    StartSdlKeys(Sdl.Keys);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    OpenSpeaker();
    return true;
}

static void Break() {
    if (Sdl.BreakSent) return;
    Sdl.BreakSent = true;
    HostBreak();
}

static void ToggleFullScreen() {
    bool full = SDL_GetWindowFlags(Sdl.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(Sdl.Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Sdl.Shown = false;
}

static void HandleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                Break();
                break;
            case SDL_WINDOWEVENT:
                // Shown again, resized, uncovered: draw it afresh.
                Sdl.Shown = false;
                break;
            case SDL_KEYDOWN: {
                SdlKeyResult result = SdlKeyDown(Sdl.Keys, event.key.keysym);
                if (result.Action == SdlKeyBreak) Break();
                if (result.Action == SdlKeyFullScreen) ToggleFullScreen();
                if (result.Action == SdlKeyBios) HostKey(result.BiosKey);
                break;
            }
            case SDL_TEXTINPUT: {
                uint16_t keys[SDL_TEXTINPUTEVENT_TEXT_SIZE];
                int count = SdlTextInput(Sdl.Keys, event.text.text, keys);
                for (int i = 0; i < count; i++) HostKey(keys[i]);
                break;
            }
            default:
                break;
        }
    }
}

// The cells that the frame shows, from the display start on, 80 to a row. Cells
// past the 32 KB that a standard VGA maps show black, as the emulated VGA reads
// them as 0; a display start near the end of the 64 KB wraps to their beginning.
static void TakeCells(uint16_t startCell, uint8_t (&cells)[ShownRows * TextColumns * 2]) {
    uint32_t backed = Pc.FullVideoMemory ? 65536 : VgaWindowBytes;
    for (int i = 0; i < ShownRows * TextColumns; i++) {
        uint16_t offset = static_cast<uint16_t>((startCell + i) * 2);
        cells[2 * i] = offset < backed ? Pc.VideoMemory[offset] : 0;
        cells[2 * i + 1] = offset < backed ? Pc.VideoMemory[offset + 1] : 0;
    }
}

static bool AnyBlinking(const uint8_t* cells) {
    for (int i = 0; i < ShownRows * TextColumns; i++) {
        if (cells[2 * i + 1] & 0x80) return true;
    }
    return false;
}

static void Present() {
    SDL_UpdateTexture(Sdl.Texture, nullptr, Sdl.Pixels, Sdl.Width * static_cast<int>(sizeof(uint32_t)));
    int outputWidth, outputHeight;
    SDL_GetRendererOutputSize(Sdl.Renderer, &outputWidth, &outputHeight);
    int scale =
        outputWidth / Sdl.Width < outputHeight / ScreenHeight ? outputWidth / Sdl.Width : outputHeight / ScreenHeight;
    if (scale < 1) scale = 1;
    SDL_Rect screen = {(outputWidth - Sdl.Width * scale) / 2, (outputHeight - ScreenHeight * scale) / 2,
                       Sdl.Width * scale, ScreenHeight * scale};
    SDL_SetRenderDrawColor(Sdl.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Sdl.Renderer);
    SDL_RenderCopy(Sdl.Renderer, Sdl.Texture, nullptr, &screen);
    SDL_RenderPresent(Sdl.Renderer);
}

// The system writes video memory and the CRT controller from its own thread;
// their bytes are read here as they stand at the start of the frame.
static void ShowFrame() {
    HandleEvents();
    uint16_t startCell;
    uint8_t rowScan;
    HostDisplayOrigin(startCell, rowScan);
    uint8_t cells[sizeof Sdl.Cells];
    TakeCells(startCell, cells);
    bool blink = HostBlinkVisible();
    bool same = Sdl.Shown && rowScan == Sdl.ShownRowScan && memcmp(cells, Sdl.Cells, sizeof cells) == 0 &&
                (blink == Sdl.ShownBlink || !AnyBlinking(cells));
    if (same) return;

    TextScreenView view = {cells, sizeof cells, 0, rowScan, blink};
    DrawTextScreen(view, Sdl.Font, ScreenHeight, Sdl.Pixels, Sdl.Width);
    Present();
    memcpy(Sdl.Cells, cells, sizeof cells);
    Sdl.ShownRowScan = rowScan;
    Sdl.ShownBlink = blink;
    Sdl.Shown = true;
}

const HostDisplay SdlDisplay = {"sdl", OpenWindow, ShowFrame, CloseWindow};
