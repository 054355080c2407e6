// The window as a part of its own, drift-window.so, loaded with dlopen only when a
// window is wanted: drift in a terminal, over SSH or with DRIFT_DISPLAY=terminal
// never loads SDL, the window system's libraries or the fonts. The part lies
// beside the program in the build tree and in drift's folder of the
// architecture's libraries (/usr/lib/x86_64-linux-gnu/drift/) when installed; its calls into the program (the emulated PC, the clock, the canvas) are
// the program's own symbols, which drift exports to it.

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>

#include "platform/host/displays.h"
#include "platform/host/environment.h"

static const char WindowModule[] = "drift-window.so";
// Where the part is looked for, from the program's own folder.
static const char* const WindowModuleFolders[] = {"/", "/" DRIFT_WINDOW_FOLDER};

bool WindowSystemNamed() {
    return EnvironmentSetting("SDL_VIDEODRIVER") || EnvironmentSetting("DISPLAY") ||
           EnvironmentSetting("WAYLAND_DISPLAY");
}

const HostDisplay* LoadWindowDisplay(std::string& why) {
    if (!WindowSystemNamed()) {
        why = NoWindowSystem;
        return nullptr;
    }
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        why = "the program's own folder is not known (/proc/self/exe)";
        return nullptr;
    }
    std::string folder(self, static_cast<size_t>(length));
    folder.erase(folder.rfind('/'));
    for (const char* below : WindowModuleFolders) {
        std::string path = folder + below + WindowModule;
        if (access(path.c_str(), F_OK) != 0) continue;
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            why = std::string("the window's part cannot be loaded: ") + dlerror();
            return nullptr;
        }
        typedef const HostDisplay* (*Entry)();
        Entry entry = reinterpret_cast<Entry>(dlsym(module, WindowModuleEntry));
        if (!entry) {
            why = path + " is not drift's window";
            return nullptr;
        }
        return entry();
    }
    why = std::string("the window's part (") + WindowModule + ") is not installed";
    return nullptr;
}
