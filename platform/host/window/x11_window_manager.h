// Whether a window manager looks after an SDL window. Filling the screen is a
// request to the window manager; without one nothing happens but SDL's belief
// that the window has grown, so drift then fills the screen itself.
#pragma once

#include <SDL.h>

// True unless the window is on an X display where no window manager announces
// itself (a Wayland compositor is always its own window manager).
bool WindowManagerRuns(SDL_Window* window);

// False on an X display that offers no direct rendering (neither DRI3 nor DRI2,
// as Xvfb, a VNC or a remote X server), where OpenGL is drawn by the processor;
// true on another window system.
bool OffersDirectRendering(SDL_Window* window);

// A lost X display (the server ended, the connection cut) ends drift at once
// with one line on standard error and exit code 1. Xlib's own answer is exit(),
// whose handlers would run while the system's thread still runs; drift ends
// without them, as nothing of its own outside the X display needs putting back.
// For an SDL window on X; nothing on another window system.
void EndOnLostDisplay(SDL_Window* window);
