// Linked into the Linux program `drift` in the sanitized build only. The window
// system's libraries that SDL opens (D-Bus, Mesa's GLX) keep allocations until
// the process ends; those are theirs, not drift's, so the leak check passes over
// them, without a word on standard error, which drift keeps for its own lines.
// Its default unwinder cannot walk through those libraries, whose frames are then
// unknown, so allocations are traced with the slow one.

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\n"
           "leak:libdbus-1.so\n"
           "leak:libGLX_mesa.so\n";
}

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
