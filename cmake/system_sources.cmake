# The sources of the system itself: the core (shell/, ansi/, viewer/, browser/) and
# the provider-independent part of the platform layer (platform/common/). Every
# provider links exactly these, and they all compile for real-mode DOS as well.

set(DRIFT_CORE_SOURCES
    shell/program_entry.cpp
    shell/startup.cpp
    shell/main_loop.cpp
    ansi/interpreter.cpp
    ansi/command_table.cpp
    ansi/cursor_commands.cpp
    ansi/rendition.cpp
    viewer/text_reader.cpp
    viewer/load_picture.cpp
    viewer/present_picture.cpp
    viewer/scroll_origin.cpp
    browser/catalogue.cpp
    browser/sauce_probe.cpp
    browser/browser_screen.cpp
)

set(DRIFT_PLATFORM_COMMON_SOURCES
    platform/common/bounded_text.cpp
    platform/common/console.cpp
    platform/common/keyboard.cpp
    platform/common/speaker.cpp
    platform/common/dos_files.cpp
    platform/common/command_line.cpp
    platform/common/break_exit.cpp
)

# The flags of the 16-bit real-mode build; the core must always compile with them.
set(DRIFT_DOS_CXX_FLAGS
    -std=c++17 -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -nostdlib
    -fno-pic -fno-stack-protector -fno-asynchronous-unwind-tables -fno-threadsafe-statics
    -Wall -Wextra)
