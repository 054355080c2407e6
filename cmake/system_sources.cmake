# The sources of the system itself: the program entry, the core (shell/, ansi/,
# viewer/, browser/) and the provider-independent part of the platform layer
# (platform/common/). Every provider links all of them, and all of them compile
# for real-mode DOS as well: a source added to one of these lists is built both
# ways, for Linux and into DRIFT.EXE, with nothing else to change.

# Kept apart because the DOS tests' program links everything else with an entry
# of its own.
set(DRIFT_ENTRY_SOURCES
    shell/program_entry.cpp
)

set(DRIFT_CORE_SOURCES
    shell/startup.cpp
    shell/main_loop.cpp
    ansi/interpreter.cpp
    ansi/command_table.cpp
    ansi/cursor_commands.cpp
    ansi/rendition.cpp
    ansi/music.cpp
    viewer/text_reader.cpp
    viewer/load_picture.cpp
    viewer/present_picture.cpp
    viewer/playback.cpp
    viewer/scroll_origin.cpp
    viewer/picture_record.cpp
    viewer/open_picture.cpp
    viewer/xbin_loader.cpp
    viewer/binary_loaders.cpp
    viewer/tundra_loader.cpp
    viewer/pcboard_loader.cpp
    browser/catalogue.cpp
    browser/sauce_probe.cpp
    browser/file_kinds.cpp
    browser/list_order.cpp
    browser/record_screen.cpp
    browser/browser_screen.cpp
)

set(DRIFT_PLATFORM_COMMON_SOURCES
    platform/common/bounded_text.cpp
    platform/common/console.cpp
    platform/common/keyboard.cpp
    platform/common/speaker.cpp
    platform/common/dos_files.cpp
    platform/common/command_line.cpp
    platform/common/start_state.cpp
    platform/common/cell_width.cpp
    platform/common/file_signatures.cpp
)
