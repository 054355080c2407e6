# Every library and program the build uses, each looked for once, here; the
# targets name the imported targets. What is looked for follows what is built:
# drift and the tools need SDL2, libX11, libdeflate and zlib, and FreeType with
# fonts-pc and fonts-amiga to make the built-in fonts; the tests add
# GoogleTest, libpng, libvterm, Python and the programs the end-to-end tests drive; the benchmarks add
# Google Benchmark and libvterm. scripts/install_packages.sh installs them all on
# Debian.

# Stops the configure with what is missing and where it comes from.
function(drift_missing what package)
    message(FATAL_ERROR "${what} is missing (Debian package ${package}; scripts/install_packages.sh installs "
                        "every package the build and the tests need). ${ARGN}")
endfunction()

find_package(PkgConfig REQUIRED)

# The pkg-config module as the imported target PkgConfig::NAME, or the configure
# stopped with the Debian package that has it.
function(drift_require_module name module what package)
    pkg_check_modules(${name} IMPORTED_TARGET ${module})
    if(NOT ${name}_FOUND)
        drift_missing("${what}" ${package} ${ARGN})
    endif()
endfunction()

if(NOT DRIFT_FUZZ)
    find_package(Threads REQUIRED)
    drift_require_module(SDL2 sdl2 "SDL2" libsdl2-dev)
    # Whether a window manager runs, which SDL does not tell.
    drift_require_module(X11 x11 "libX11" libx11-dev)
    # FreeType at build time only: it rasterises the built-in fonts into tables.
    drift_require_module(FREETYPE freetype2 "FreeType" libfreetype-dev)
    # The fonts those tables are made from.
    foreach(font VGA8:Px_IBM_VGA8 VGA9:Px_IBM_VGA9 EGA:Px_IBM_EGA8 CGA:Px_IBM_CGA AMIGA:Amiga-Regular)
        string(REPLACE ":" ";" font ${font})
        list(GET font 0 name)
        list(GET font 1 file)
        find_file(DRIFT_${name}_FONT ${file}.ttf PATHS /usr/share/fonts/pc /usr/share/fonts/truetype/pc
                  /usr/share/fonts/truetype/amiga NO_DEFAULT_PATH)
        if(NOT DRIFT_${name}_FONT)
            if(name STREQUAL "AMIGA")
                drift_missing("The Amiga font ${file}.ttf" fonts-amiga)
            else()
                drift_missing("The IBM PC font ${file}.ttf" fonts-pc)
            endif()
        endif()
    endforeach()
    # drift-render's PNGs through zlib; libdeflate for the benchmark it is held against.
    drift_require_module(LIBDEFLATE libdeflate "libdeflate" libdeflate-dev)
    drift_require_module(ZLIB zlib "zlib" zlib1g-dev)
endif()

set(DRIFT_SYSTEM_TESTS OFF)  # the tests beyond the fuzz targets' seeds
if(BUILD_TESTING AND NOT DRIFT_FUZZ)
    set(DRIFT_SYSTEM_TESTS ON)
endif()
set(DRIFT_OFF_SWITCH "Or configure with -DBUILD_TESTING=OFF -DDRIFT_BENCHMARKS=OFF to build the programs alone.")

if(DRIFT_SYSTEM_TESTS OR DRIFT_BENCHMARKS)
    drift_require_module(VTERM vterm "libvterm" libvterm-dev ${DRIFT_OFF_SWITCH})
endif()

if(DRIFT_BENCHMARKS)
    find_package(benchmark QUIET)
    if(NOT benchmark_FOUND)
        drift_missing("Google Benchmark" libbenchmark-dev "Or configure with -DDRIFT_BENCHMARKS=OFF.")
    endif()
endif()

if(DRIFT_SYSTEM_TESTS)
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
        drift_missing("GoogleTest" "libgtest-dev libgmock-dev" ${DRIFT_OFF_SWITCH})
    endif()
    include(GoogleTest)
    # Reads drift-render's PNGs back, as another program would.
    drift_require_module(LIBPNG libpng "libpng" libpng-dev ${DRIFT_OFF_SWITCH})
    find_package(Python3 QUIET COMPONENTS Interpreter)
    if(NOT Python3_Interpreter_FOUND)
        drift_missing("Python 3" python3 ${DRIFT_OFF_SWITCH})
    endif()
    # The programs the end-to-end tests start: a terminal, an X server and its keys
    # and screenshots.
    foreach(program tmux Xvfb xdotool import)
        find_program(DRIFT_${program}_PROGRAM ${program})
        if(NOT DRIFT_${program}_PROGRAM)
            set(package ${program})
            if(program STREQUAL "Xvfb")
                set(package xvfb)
            elseif(program STREQUAL "import")
                set(package imagemagick)
            endif()
            drift_missing("${program}" ${package} ${DRIFT_OFF_SWITCH})
        endif()
    endforeach()
    if(DRIFT_DOS)
        find_program(DRIFT_dosbox_PROGRAM dosbox)
        if(NOT DRIFT_dosbox_PROGRAM)
            drift_missing("DOSBox" dosbox ${DRIFT_OFF_SWITCH})
        endif()
    endif()
endif()
