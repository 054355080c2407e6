# The real-mode DOS build with the machine's own g++ and GNU ld. Its objects are
# CMake object libraries compiled with the 16-bit flags below, so their header
# dependencies are tracked like every other object's, under every generator; the
# executables are linked from those libraries' objects by the program's own
# linker script.

# Freestanding small-model code for a 386: no exceptions, no run-time type
# information, no library, no position independence, no stack protector and no
# unwind tables, and no guards around local statics; each function in a section
# of its own, so that the link leaves out what the program never calls; the stack
# kept to 4-byte steps, since nothing a 386 runs here gains from 16 (it saves the
# padding around calls: 2.4 KB of DRIFT.EXE's code); no frame pointer, which
# -m16 keeps by default: EBP free for the register-starved code, and no frame
# set up and taken down in every function (2.1 KB of code); and the first three
# arguments of every call in EAX, EDX and ECX rather than pushed as 32-bit words
# (3.2 KB; the BIOS and DOS calls of interrupt_calls.S keep theirs on the stack,
# platform/dos/real_mode.h).
set(DRIFT_REAL_MODE_CXX_OPTIONS
    -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -nostdlib -fno-pic -fno-stack-protector
    -fno-asynchronous-unwind-tables -fno-threadsafe-statics -ffunction-sections -mpreferred-stack-boundary=2
    -fomit-frame-pointer -mregparm=3)
set(DRIFT_REAL_MODE_ASM_OPTIONS -m16 -march=i386)

set(DRIFT_DOS_DIR ${PROJECT_BINARY_DIR}/dos)
set(DRIFT_DOS_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/platform/dos/drift_exe.ld)

# What the objects of the unused functions' link add: no function inlined, so
# that a function nothing calls is a section the link drops, though its body may
# live on inlined into a caller in the program's own objects.
set(DRIFT_REAL_MODE_SECTION_OPTIONS -fno-inline)

# An object library of sources (C++ and .S) compiled for real mode, and beside it
# NAME_sections, the same sources compiled for the unused functions' link (built
# only where such a link asks for it).
function(drift_real_mode_library name)
    foreach(library ${name} ${name}_sections)
        add_library(${library} OBJECT ${ARGN})
        target_compile_options(${library} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${DRIFT_REAL_MODE_CXX_OPTIONS}>"
                                                  "$<$<COMPILE_LANGUAGE:ASM>:${DRIFT_REAL_MODE_ASM_OPTIONS}>")
        target_include_directories(${library} PRIVATE ${PROJECT_SOURCE_DIR})
        # The canvas's inline stores of the PC (platform/canvas.h).
        target_link_libraries(${library} PRIVATE drift_dos_cell_stores)
        set_target_properties(${library} PROPERTIES CXX_EXTENSIONS OFF)
    endforeach()
    target_compile_options(${name}_sections PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${DRIFT_REAL_MODE_SECTION_OPTIONS}>")
    set_target_properties(${name}_sections PROPERTIES EXCLUDE_FROM_ALL ON)
endfunction()

# Links the objects of the real-mode libraries given, in their order, into the MZ
# executable output (a path under DRIFT_DOS_DIR) as the target target, prints its
# segments against their 64 KB and fails the build when they do not fit.
function(drift_dos_executable target output)
    set(objects "")
    foreach(library ${ARGN})
        list(APPEND objects $<TARGET_OBJECTS:${library}>)
    endforeach()
    get_filename_component(stem ${output} NAME_WE)
    set(elf ${DRIFT_DOS_DIR}/${stem}.elf)
    add_custom_command(
        OUTPUT ${output} ${DRIFT_DOS_DIR}/${stem}.size.txt
        COMMAND ${CMAKE_COMMAND} -E make_directory ${DRIFT_DOS_DIR}
        COMMAND ${CMAKE_LINKER} -m elf_i386 --no-check-sections --gc-sections -T ${DRIFT_DOS_LINKER_SCRIPT}
                -Map ${DRIFT_DOS_DIR}/${stem}.map -o ${elf} ${objects}
        COMMAND ${CMAKE_OBJCOPY} -O binary ${elf} ${output}
        COMMAND ${CMAKE_COMMAND} -DELF=${elf} -DEXE=${output} -DNM=${CMAKE_NM}
                -DREPORT=${DRIFT_DOS_DIR}/${stem}.size.txt -P ${PROJECT_SOURCE_DIR}/cmake/report_dos_size.cmake
        DEPENDS ${ARGN} ${objects} ${DRIFT_DOS_LINKER_SCRIPT} ${PROJECT_SOURCE_DIR}/cmake/report_dos_size.cmake
        COMMAND_EXPAND_LISTS
        COMMENT "Linking ${output}")
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

# Links the objects of one real-mode library into the .COM program output (a path
# under DRIFT_DOS_DIR) as the target target: code and data from offset 100h of
# one segment, with no header, as DOS loads a .COM file.
function(drift_dos_com target output library)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${DRIFT_DOS_DIR}
        COMMAND ${CMAKE_LINKER} -m elf_i386 -Ttext 0x100 --oformat binary -o ${output} $<TARGET_OBJECTS:${library}>
        DEPENDS ${library} $<TARGET_OBJECTS:${library}>
        COMMAND_EXPAND_LISTS
        COMMENT "Linking ${output}")
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

# The functions the link of output (a path under DRIFT_DOS_DIR) from the real-mode
# libraries given would drop as called by nothing, listed in OUTPUT.unused.txt as
# the target target, from the libraries' NAME_sections twins linked in the same
# order; the test unused_functions fails on any that kept (a file of names) does
# not allow.
function(drift_dos_unused_functions target output kept)
    set(objects "")
    foreach(library ${ARGN})
        list(APPEND objects $<TARGET_OBJECTS:${library}_sections>)
        list(APPEND libraries ${library}_sections)
    endforeach()
    get_filename_component(stem ${output} NAME_WE)
    set(list ${DRIFT_DOS_DIR}/${stem}.unused.txt)
    add_custom_command(
        OUTPUT ${list}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${DRIFT_DOS_DIR}
        COMMAND ${CMAKE_COMMAND} -DMODE=LINK -DLD=${CMAKE_LINKER} -DSCRIPT=${DRIFT_DOS_LINKER_SCRIPT}
                "-DOBJECTS=$<JOIN:${objects},|>" -DLIST=${list} -P ${PROJECT_SOURCE_DIR}/cmake/unused_functions.cmake
        DEPENDS ${libraries} ${objects} ${DRIFT_DOS_LINKER_SCRIPT} ${PROJECT_SOURCE_DIR}/cmake/unused_functions.cmake
        COMMAND_EXPAND_LISTS VERBATIM
        COMMENT "Finding the functions ${stem} links that nothing calls")
    add_custom_target(${target} ALL DEPENDS ${list})
    add_test(NAME unused_functions
             COMMAND ${CMAKE_COMMAND} -DMODE=CHECK -DLIST=${list} -DKEPT=${kept}
                     -P ${PROJECT_SOURCE_DIR}/cmake/unused_functions.cmake)
endfunction()
