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
    viewer/picture_record.cpp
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
    platform/common/cell_width.cpp
)

# The flags of the 16-bit real-mode build; the core must always compile with them.
set(DRIFT_DOS_CXX_FLAGS
    -std=c++17 -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -nostdlib
    -fno-pic -fno-stack-protector -fno-asynchronous-unwind-tables -fno-threadsafe-statics
    -Wall -Wextra)

# Compiles sources (C++ with the flags above, assembly for a 386) for real mode into
# objects under directory; their names are appended to the list out_var. Relative
# sources are taken from the calling directory.
function(drift_real_mode_objects out_var directory)
    set(objects ${${out_var}})
    foreach(source ${ARGN})
        get_filename_component(absolute ${source} ABSOLUTE)
        get_filename_component(name ${source} NAME_WE)
        get_filename_component(extension ${source} EXT)
        set(object ${directory}/${name}.o)
        if(extension STREQUAL ".S")
            set(flags -m16 -march=i386)
        else()
            set(flags ${DRIFT_DOS_CXX_FLAGS} -I${CMAKE_SOURCE_DIR} -I${CMAKE_SOURCE_DIR}/platform/dos/inline)
        endif()
        add_custom_command(
            OUTPUT ${object}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
            COMMAND ${CMAKE_CXX_COMPILER} ${flags} -c ${absolute} -o ${object}
            DEPENDS ${absolute}
            IMPLICIT_DEPENDS CXX ${absolute}
            COMMENT "Compiling ${source} for real mode")
        list(APPEND objects ${object})
    endforeach()
    set(${out_var} ${objects} PARENT_SCOPE)
endfunction()
