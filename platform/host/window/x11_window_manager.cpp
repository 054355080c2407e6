// A window manager that follows the window-manager hints of freedesktop.org puts
// the property _NET_SUPPORTING_WM_CHECK on the root window; an X display without
// that property has no such window manager. Apart from sdl_display.cpp because
// Xlib's headers define names (Window, None, Status) that clash with drift's.

#include "platform/host/window/x11_window_manager.h"

#include <SDL_syswm.h>
#include <unistd.h>

bool WindowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;  // never set on this display
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                    &count, &after, &data);
    if (data) XFree(data);
    return status == Success && type == XA_WINDOW && count == 1;
}

bool OffersDirectRendering(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    int opcode, event, error;
    return XQueryExtension(display, "DRI3", &opcode, &event, &error) ||
           XQueryExtension(display, "DRI2", &opcode, &event, &error);
}

static int LostDisplay(Display*) {
    static const char Line[] = "drift: the window's X server has gone away\n";
    ssize_t written = write(STDERR_FILENO, Line, sizeof Line - 1);
    (void)written;
    _exit(1);
}

void EndOnLostDisplay(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) XSetIOErrorHandler(LostDisplay);
}
