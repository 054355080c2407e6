// The SDL2 window: the emulated PC's 80x25 colour text screen as a VGA shows it,
// 720x400 with 9-dot cells (mode 3's own) or 640x400 with 8-dot cells when
// DRIFT_CELL_WIDTH=8, scaled by whole factors to the window with its aspect kept.
// The display start and preset row scan move it by scan lines, video memory is
// shown as it changes, bit 7 blinks. Keys become BIOS key words; Ctrl-C and
// closing the window are Ctrl-Break; the speaker is a square wave, silent where
// there is no sound device.
//
// Only a window someone can see will do: SDL is given the window systems that the
// environment names (DISPLAY, WAYLAND_DISPLAY), never its drivers that draw into
// memory alone, so that without a window system drift says so, or uses the
// terminal, instead of running in a window nobody sees.

#include <SDL.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "../display.h"
#include "../emulated/pc.h"
#include "host.h"
#include "sdl_keys.h"
#include "text_screen.h"
#include "vga_font.h"
#include "x11_window_manager.h"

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
    // Filling the screen without a window manager: the window's place before.
    bool FilledByHand;
    SDL_Rect Windowed;
    SdlKeyState Keys;
    double TonePhase;  // audio thread only
} Sdl;

// Standard error sent nowhere while it lives. The sound and window libraries write
// their own lines there when they find no sound card, sound server or display;
// drift answers those by running silent or by saying in one line of its own why
// no window opened.
class QuietStandardError {
  public:
    QuietStandardError() {
        fflush(stderr);
        Saved = dup(STDERR_FILENO);
        int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (Saved >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0) close(nowhere);
    }
    ~QuietStandardError() {
        if (Saved < 0) return;
        dup2(Saved, STDERR_FILENO);
        close(Saved);
    }

  private:
    int Saved;
};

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
    QuietStandardError quiet;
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

static const char* Environment(const char* name) {
    const char* value = getenv(name);
    return value && *value ? value : nullptr;
}

// SDL's video on the window systems the environment names, or on the driver that
// SDL_VIDEODRIVER chooses; false with the reason when none answers.
static bool StartVideo(std::string& why) {
    const char* chosen = Environment("SDL_VIDEODRIVER");
    const char* x = Environment("DISPLAY");
    const char* wayland = Environment("WAYLAND_DISPLAY");
    if (!chosen) {
        if (!x && !wayland) {
            why = "no window system (DISPLAY and WAYLAND_DISPLAY are not set)";
            return false;
        }
        // X first, as SDL itself prefers it.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x && wayland ? "x11,wayland" : x ? "x11" : "wayland");
    }
    int started;
    {
        QuietStandardError quiet;
        started = SDL_Init(SDL_INIT_VIDEO);
    }
    if (started != 0) {
        if (chosen) why = std::string("SDL_VIDEODRIVER=") + chosen + ": " + SDL_GetError();
        else if (x && wayland)
            why = std::string("neither the X server at DISPLAY=") + x +
                  " nor the Wayland compositor at WAYLAND_DISPLAY=" + wayland + " answers";
        else if (x) why = std::string("no X server answers at DISPLAY=") + x;
        else why = std::string("no Wayland compositor answers at WAYLAND_DISPLAY=") + wayland;
        return false;
    }
    Sdl.VideoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0)) {
        why = std::string("SDL's video driver ") + driver + " shows no window";
        CloseWindow();
        return false;
    }
    return true;
}

static bool OpenWindow(const HostDisplaySettings& settings, std::string& why) {
    // Ctrl-C in the window is Ctrl-Break; SIGINT and SIGTERM end the program as
    // they always do.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!StartVideo(why)) return false;
    if (!LoadVgaFont(settings.CellWidth, Sdl.Font, why)) {
        CloseWindow();
        return false;
    }
    Sdl.Width = TextColumns * settings.CellWidth;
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
        why = SDL_GetError();
        CloseWindow();
        return false;
    }
    Sdl.Pixels = new uint32_t[static_cast<size_t>(Sdl.Width) * ScreenHeight];
    SDL_ShowWindow(Sdl.Window);
    Sdl.Shown = false;
    Sdl.BreakSent = false;
    Sdl.FilledByHand = false;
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

// Alt-Enter: the window manager fills the screen with the window, or puts it back.
// Without a window manager SDL would take the window as grown while it stays as it
// was; the window is then moved and sized over the whole screen, and back, here.
static void ToggleFullScreen() {
    if (Sdl.FilledByHand) {
        SDL_SetWindowSize(Sdl.Window, Sdl.Windowed.w, Sdl.Windowed.h);
        SDL_SetWindowPosition(Sdl.Window, Sdl.Windowed.x, Sdl.Windowed.y);
        Sdl.FilledByHand = false;
    } else if (SDL_GetWindowFlags(Sdl.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        SDL_SetWindowFullscreen(Sdl.Window, 0);
    } else if (WindowManagerRuns(Sdl.Window)) {
        SDL_SetWindowFullscreen(Sdl.Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(Sdl.Window), &screen) != 0) return;
        SDL_GetWindowPosition(Sdl.Window, &Sdl.Windowed.x, &Sdl.Windowed.y);
        SDL_GetWindowSize(Sdl.Window, &Sdl.Windowed.w, &Sdl.Windowed.h);
        SDL_SetWindowPosition(Sdl.Window, screen.x, screen.y);
        SDL_SetWindowSize(Sdl.Window, screen.w, screen.h);
        Sdl.FilledByHand = true;
    }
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
    HostOrigin origin = HostDisplayOrigin();
    uint8_t rowScan = origin.RowScan;
    uint8_t cells[sizeof Sdl.Cells];
    TakeCells(static_cast<uint16_t>(origin.StartCell), cells);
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
