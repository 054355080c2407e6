// Whether a window manager looks after an SDL window. Filling the screen is a
// request to the window manager; without one nothing happens but SDL's belief
// that the window has grown, so drift then fills the screen itself.
#pragma once

#include <SDL.h>

// True unless the window is on an X display where no window manager announces
// itself (a Wayland compositor is always its own window manager).
bool WindowManagerRuns(SDL_Window* window);
