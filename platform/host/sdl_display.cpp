// The SDL2 window. (Not written yet: never available.)
#include "host.h"

const HostDisplay SdlDisplay = {"sdl", [] { return false; }, [] {}, [] {}};
