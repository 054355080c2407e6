// The SDL2 window: the emulated PC's screen as a VGA shows it, scaled by whole
// factors to the window with its aspect kept. In the browser, and with --vga, that
// is the 80x25 colour text screen of video memory, 720x400 with 9-dot cells (mode
// 3's own) or 640x400 with 8-dot ones. While a picture is on the full canvas it is
// the picture's view of it: where there is room more than 80x25, in the picture's
// 24-bit colours. The display start, preset row scan and horizontal panning move
// the view by scan lines and pixel columns; a picture's record may give iCE colours,
// 8-dot cells and the stretched pixels of a 4:3 screen, as DRIFT.EXE gives them on
// a VGA; bit 7 blinks otherwise. Keys become BIOS key words; Ctrl-C and closing the
// window are Ctrl-Break; the speaker is a square wave, silent where there is no
// sound device.
//
// The window keeps its own size, the browser's screen at the largest whole factor
// that fits nine tenths of the desktop, and grows wider for a picture wider than
// 80 columns, up to those nine tenths; it keeps 25 rows, as the art was drawn for a
// screen of 25 rows and a window whose height jumps with every picture is hard to
// follow. A window resized by its user, or filling the screen (Alt-Enter), shows
// as many rows and columns of the next picture as fit it at the largest whole
// factor at which the browser's screen fits. The canvas learns the view before
// each picture (SetFullCanvasPixelView), and keeps it until the picture ends.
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
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/emulated/canvas_memory.h"
#include "platform/emulated/pc.h"
#include "platform/keyboard.h"
#include "platform/host/displays.h"
#include "platform/host/environment.h"
#include "platform/host/quoted_name.h"
#include "platform/host/real_time_clock.h"
#include "platform/host/window/sdl_keys.h"
#include "platform/host/window/sdl_view.h"
#include "platform/host/window/x11_window_manager.h"
#include "platform/vga_text/cp437.h"
#include "platform/vga_text/text_screen.h"
#include "platform/vga_text/vga_font.h"

const int ScreenHeight = TextRows * VgaGlyphHeight;  // 400 scan lines

const int AudioRate = 48000;
const int16_t ToneAmplitude = 6000;

static struct {
    SDL_Window* Window;
    SDL_Renderer* Renderer;
    SDL_Texture* Texture;
    PixelSize TextureSize;
    SDL_AudioDeviceID Audio;
    bool VideoStarted;
    VgaFont Fonts[2];    // 8-dot and 9-dot cells
    uint8_t ForcedDots;  // 8 with DRIFT_CELL_WIDTH=8; else 0, the VGA's own cells
    PixelSize Screen;    // the browser's screen: 720x400, or 640x400 with DRIFT_CELL_WIDTH=8
    int Scale;           // the window's own whole factor
    PixelSize OwnSize;   // the size the window was last given here
    PixelSize Asked;     // and the size asked for then
    // What the window shows, so that a frame like the last is not drawn again.
    WindowView Next, Last;
    bool Shown;
    bool BreakSent;
    // Filling the screen without a window manager: the window's place before.
    bool FilledByHand;
    SDL_Rect Windowed;
    SdlKeyState Keys;
    double TonePhase;  // audio thread only
    ShownRect Placed;  // where the last frame's view went in the output
    uint32_t Named;    // the NamePictureShown the title was last made from
    bool PictureFrameNoted;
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

// Nine tenths of the desktop: room for the window's own size.
static PixelSize DesktopRoom() {
    SDL_DisplayMode desktop;
    int display = Sdl.Window ? SDL_GetWindowDisplayIndex(Sdl.Window) : 0;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) != 0) return Sdl.Screen;
    return PixelSize{desktop.w * 9 / 10, desktop.h * 9 / 10};
}

// The largest whole factor at which the browser's screen fits nine tenths of the desktop.
static int StartingScale() { return std::max(1, WholeScaleToFit(Sdl.Screen, DesktopRoom())); }

// A window, hidden until it is ready, and its renderer; null when either fails.
// A window made before goes, with it anything that renderer set up for it.
static bool CreateTheWindow() {
    if (Sdl.Window) SDL_DestroyWindow(Sdl.Window);
    Sdl.OwnSize = Sdl.Asked = PixelSize{Sdl.Screen.Width * Sdl.Scale, Sdl.Screen.Height * Sdl.Scale};
    Sdl.Window =
        SDL_CreateWindow("drift", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Sdl.OwnSize.Width, Sdl.OwnSize.Height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!Sdl.Window) return false;
    SDL_SetWindowMinimumSize(Sdl.Window, Sdl.Screen.Width, Sdl.Screen.Height);
    return true;
}

static SDL_Renderer* CreateWindowAndRenderer(Uint32 flags) {
    return CreateTheWindow() ? SDL_CreateRenderer(Sdl.Window, -1, flags) : nullptr;
}

// SDL's software renderer, drawing into the window system's own framebuffer:
// OpenGL is never loaded for it.
static SDL_Renderer* SoftwareRenderer() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return CreateWindowAndRenderer(SDL_RENDERER_SOFTWARE);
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
    Sdl.Audio = 0;
    Sdl.Texture = nullptr;
    Sdl.TextureSize = PixelSize{0, 0};
    Sdl.Renderer = nullptr;
    Sdl.Window = nullptr;
    Sdl.VideoStarted = false;
}

// SDL's video on the window systems the environment names, or on the driver that
// SDL_VIDEODRIVER chooses; false with the reason when none answers.
static bool StartVideo(std::string& why) {
    const char* chosen = EnvironmentSetting("SDL_VIDEODRIVER");
    const char* x = EnvironmentSetting("DISPLAY");
    const char* wayland = EnvironmentSetting("WAYLAND_DISPLAY");
    if (!chosen) {
        if (!x && !wayland) {
            why = NoWindowSystem;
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
        if (chosen) why = "SDL_VIDEODRIVER=" + QuotedName(chosen) + ": " + SDL_GetError();
        else if (x && wayland)
            why = "neither the X server at DISPLAY=" + QuotedName(x) +
                  " nor the Wayland compositor at WAYLAND_DISPLAY=" + QuotedName(wayland) + " answers";
        else if (x) why = "no X server answers at DISPLAY=" + QuotedName(x);
        else why = "no Wayland compositor answers at WAYLAND_DISPLAY=" + QuotedName(wayland);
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

static void TellTheCanvas(bool ownSize, int scale);

static bool OpenWindow(const HostDisplaySettings& settings, std::string& why) {
    // Ctrl-C in the window is Ctrl-Break; SIGINT and SIGTERM end the program as
    // they always do.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!StartVideo(why)) return false;
    // Both fonts: a picture's record may ask for either cell width.
    if (!LoadVgaFont(8, Sdl.Fonts[0], why) || !LoadVgaFont(9, Sdl.Fonts[1], why)) {
        CloseWindow();
        return false;
    }
    Sdl.ForcedDots = settings.CellWidth == 8 ? 8 : 0;
    Sdl.Screen = PixelSize{TextColumns * (Sdl.ForcedDots ? Sdl.ForcedDots : UsualCellDots), ScreenHeight};
    Sdl.Scale = StartingScale();
    // The renderer, paced by the frame clock (70 frames a second, not the
    // monitor's rate): SDL's first choice (OpenGL on a graphics card), unless
    // SDL_RENDER_DRIVER names one. Where OpenGL could only be drawn by the
    // processor, SDL's software renderer costs a fraction of its time and memory:
    // on an X server that offers no direct rendering (no DRI2 or DRI3: Xvfb, a
    // VNC or remote X server) it is taken without OpenGL ever being loaded, and
    // an OpenGL that turns out to be Mesa's on the processor is given up for it.
    bool named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (!CreateTheWindow()) {
        why = SDL_GetError();
        CloseWindow();
        return false;
    }
    if (!named && !OffersDirectRendering(Sdl.Window)) Sdl.Renderer = SoftwareRenderer();
    if (!Sdl.Renderer) Sdl.Renderer = SDL_CreateRenderer(Sdl.Window, -1, 0);
    if (Sdl.Renderer && !named && RendersOnProcessor(Sdl.Renderer)) {
        SDL_DestroyRenderer(Sdl.Renderer);
        Sdl.Renderer = SoftwareRenderer();
    }
    if (!Sdl.Renderer) Sdl.Renderer = SoftwareRenderer();
    if (!Sdl.Renderer) {
        why = SDL_GetError();
        CloseWindow();
        return false;
    }
    EndOnLostDisplay(Sdl.Window);
    SDL_ShowWindow(Sdl.Window);
    // Before the system starts: its first picture may come at once.
    TellTheCanvas(true, Sdl.Scale);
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

// The mouse: the wheel moves the browser's list three lines a notch and glides a
// picture as Up and Down do; a click on the browser's screen names its cell.
const int WheelLines = 3;

static PixelSize OutputSize();

static void Wheel(int notches) {
    uint16_t key = notches > 0 ? 0x4800 : 0x5000;  // Up, Down
    int steps = (notches > 0 ? notches : -notches) * (FullCanvasShown() ? 1 : WheelLines);
    for (int i = 0; i < steps; i++) HostKey(key);
}

static void Click(int x, int y, int clicks) {
    const WindowView& view = Sdl.Last;
    if (view.FullCanvas || Sdl.Placed.Width <= 0 || Sdl.Placed.Height <= 0) return;
    PixelSize window;
    SDL_GetWindowSize(Sdl.Window, &window.Width, &window.Height);
    PixelSize output = OutputSize();
    long px = window.Width > 0 ? static_cast<long>(x) * output.Width / window.Width : x;
    long py = window.Height > 0 ? static_cast<long>(y) * output.Height / window.Height : y;
    px -= Sdl.Placed.X;
    py -= Sdl.Placed.Y;
    if (px < 0 || py < 0 || px >= Sdl.Placed.Width || py >= Sdl.Placed.Height) return;
    long column = px * static_cast<long>(view.Columns) / Sdl.Placed.Width + 1;
    long row = py * static_cast<long>(view.Rows) / Sdl.Placed.Height + 1;
    if (column > 255 || row > 255) return;
    SetClickedCell(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
    HostKey(static_cast<uint16_t>((clicks >= 2 ? ScanDoubleClick : ScanClick) << 8));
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
            case SDL_MOUSEWHEEL:
                Wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) Click(event.button.x, event.button.y, event.button.clicks);
                break;
            default:
                break;
        }
    }
}

// ---- the frame ----

static bool FillsTheScreen() {
    return Sdl.FilledByHand || (SDL_GetWindowFlags(Sdl.Window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// The window has the size it was given here: nobody has resized it, and it does not
// fill the screen.
static bool AtItsOwnSize() {
    if (FillsTheScreen()) return false;
    PixelSize size;
    SDL_GetWindowSize(Sdl.Window, &size.Width, &size.Height);
    return size == Sdl.OwnSize;
}

static PixelSize OutputSize() {
    PixelSize output;
    if (SDL_GetRendererOutputSize(Sdl.Renderer, &output.Width, &output.Height) != 0) return Sdl.OwnSize;
    return output;
}

static uint16_t Bounded(int pixels) { return static_cast<uint16_t>(std::min(std::max(pixels, 1), 65535)); }

// The view the next picture gets, at the window's whole factor: at its own size as
// many columns as nine tenths of the desktop hold, and 25 rows; otherwise as many
// rows and columns as fit the window. The browser's screen is 80x25 at the
// window's own size, and otherwise as large as fits at the same factor.
static void TellTheCanvas(bool ownSize, int scale) {
    if (ownSize) {
        SetTextScreenRoom(TextColumns, TextRows);
    } else {
        PixelSize output = OutputSize();
        int dots = Sdl.ForcedDots ? Sdl.ForcedDots : CellDots();
        SetTextScreenRoom(Bounded(output.Width / scale / dots), Bounded(output.Height / scale / VgaGlyphHeight));
    }
    if (ownSize) {
        PixelSize room = DesktopRoom();
        SetFullCanvasPixelView(Bounded(room.Width / scale), Bounded(room.Height / scale), TextRows, Sdl.ForcedDots);
    } else {
        PixelSize output = OutputSize();
        SetFullCanvasPixelView(Bounded(output.Width / scale), Bounded(output.Height / scale), 0, Sdl.ForcedDots);
    }
}

// At its own size the window follows the view: the browser's screen, or a wider
// (or, stretched, taller) picture's view, keeping its middle where it was and
// staying on the screen.
static void FollowTheView(const WindowView& view) {
    PixelSize room = DesktopRoom();
    PixelSize wanted = WindowSizeFor(ViewPixels(view), view.Dots, view.Stretched, Sdl.Screen, Sdl.Scale, room);
    if (wanted == Sdl.Asked) return;
    Sdl.Asked = wanted;
    int x, y;
    SDL_GetWindowPosition(Sdl.Window, &x, &y);
    x += (Sdl.OwnSize.Width - wanted.Width) / 2;
    y += (Sdl.OwnSize.Height - wanted.Height) / 2;
    SDL_Rect screen;
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(Sdl.Window), &screen) == 0) {
        x = std::max(screen.x, std::min(x, screen.x + screen.w - wanted.Width));
        y = std::max(screen.y, std::min(y, screen.y + screen.h - wanted.Height));
    }
    SDL_SetWindowSize(Sdl.Window, wanted.Width, wanted.Height);
    SDL_SetWindowPosition(Sdl.Window, x, y);
    SDL_GetWindowSize(Sdl.Window, &Sdl.OwnSize.Width, &Sdl.OwnSize.Height);
    Sdl.Shown = false;
}

// DRIFT_FIRST_FRAME_FILE names a file that gets, once, the time of the first frame
// presented with a picture in view (on the full canvas, loaded or still loading):
// CLOCK_MONOTONIC's seconds, the clock a measuring script reads, so that how soon
// a picture shows is measured by drift itself instead of by screenshots.
static void NoteFirstPictureFrame() {
    if (Sdl.PictureFrameNoted || !FullCanvasShown()) return;
    Sdl.PictureFrameNoted = true;
    const char* path = EnvironmentSetting("DRIFT_FIRST_FRAME_FILE");
    if (!path) return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    FILE* file = fopen(path, "w");
    if (!file) return;
    fprintf(file, "%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
    fclose(file);
}

// Draws the view into the texture, made anew when the view's size has changed,
// and shows it.
static void DrawAndPresent(const WindowView& view, int scale) {
    PixelSize pixels = ViewPixels(view);
    if (pixels != Sdl.TextureSize) {
        if (Sdl.Texture) SDL_DestroyTexture(Sdl.Texture);
        Sdl.Texture = SDL_CreateTexture(Sdl.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, pixels.Width,
                                        pixels.Height);
        Sdl.TextureSize = Sdl.Texture ? pixels : PixelSize{0, 0};
        if (!Sdl.Texture) return;
    }
    void* memory;
    int pitch;
    if (SDL_LockTexture(Sdl.Texture, nullptr, &memory, &pitch) != 0) return;
    DrawWindowView(view, Sdl.Fonts[view.Dots == 9], static_cast<uint32_t*>(memory), pitch / 4);
    SDL_UnlockTexture(Sdl.Texture);
    PixelSize output = OutputSize();
    ShownRect place = PlaceInOutput(pixels, view.Dots, view.Stretched, output, scale);
    Sdl.Placed = place;
    SDL_Rect shown = {place.X, place.Y, place.Width, place.Height};
    // The black around the picture, where it does not cover the window: clearing
    // a window the picture covers would write every pixel twice a frame.
    if (place.X > 0 || place.Y > 0 || place.X + place.Width < output.Width || place.Y + place.Height < output.Height) {
        SDL_SetRenderDrawColor(Sdl.Renderer, 0, 0, 0, 255);
        SDL_RenderClear(Sdl.Renderer);
    }
    SDL_RenderCopy(Sdl.Renderer, Sdl.Texture, nullptr, &shown);
    SDL_RenderPresent(Sdl.Renderer);
    NoteFirstPictureFrame();
}

// The system writes the canvas, video memory and the CRT controller from its own
// thread; the cells are copied here as they stand at the start of the frame, with
// the origin the CRT controller latched for it.
// The window's title: the picture's name and title while it is shown, else "drift".
static std::string Utf8Of(const std::string& cp437) {
    std::string text;
    for (unsigned char c : cp437) {
        uint32_t point = c < 0x20 || c == 0x7F ? ' ' : Cp437ToUnicode[c];
        if (point < 0x80) {
            text += static_cast<char>(point);
        } else if (point < 0x800) {
            text += static_cast<char>(0xC0 | (point >> 6));
            text += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (point >> 12));
            text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (point & 0x3F));
        }
    }
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

static void NameTheWindow() {
    std::string name, title;
    uint32_t serial;
    PictureShownName(name, title, serial);
    if (serial == Sdl.Named) return;
    Sdl.Named = serial;
    std::string shown = Utf8Of(name);
    std::string titled = Utf8Of(title);
    if (!titled.empty()) shown += (shown.empty() ? "" : " - ") + titled;
    shown = shown.empty() ? "drift" : shown + " - drift";
    SDL_SetWindowTitle(Sdl.Window, shown.c_str());
}

static void ShowFrame() {
    HandleEvents();
    NameTheWindow();
    HostOrigin origin = HostDisplayOrigin();
    TakeWindowView(Sdl.Next, origin.StartCell, origin.RowScan, origin.Panning, HostBlinkVisible(), Sdl.ForcedDots);
    bool ownSize = AtItsOwnSize();
    int scale = ownSize ? Sdl.Scale : std::max(1, WholeScaleToFit(Sdl.Screen, OutputSize()));
    TellTheCanvas(ownSize, scale);
    if (ownSize) FollowTheView(Sdl.Next);
    if (Sdl.Shown && LookSame(Sdl.Next, Sdl.Last)) return;

    // A window's own size counts in the desktop's units; on a screen of more
    // pixels to the unit its output has as many more.
    if (ownSize) scale *= std::max(1, OutputSize().Width / std::max(1, Sdl.OwnSize.Width));
    DrawAndPresent(Sdl.Next, scale);
    std::swap(Sdl.Next, Sdl.Last);
    Sdl.Shown = true;
}

static const HostDisplay SdlDisplay = {WindowDisplayName, OpenWindow, ShowFrame, CloseWindow};

// What drift's window_module.cpp asks of this part.
extern "C" __attribute__((visibility("default"))) const HostDisplay* DriftWindowDisplay() { return &SdlDisplay; }
