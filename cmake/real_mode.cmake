# The real-mode DOS build with the machine's own g++ and GNU ld. Its objects are
# CMake object libraries compiled with the 16-bit flags below, so their header
# dependencies are tracked like every other object's, under every generator; the
# executables are linked from those libraries' objects by the program's own
# linker script.

# Freestanding small-model code for a 386: no exceptions, no run-time type
# information, no library, no position independence, no stack protector and no
# unwind tables, and no guards around local statics.
set(DRIFT_REAL_MODE_CXX_OPTIONS
    -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -nostdlib -fno-pic -fno-stack-protector
    -fno-asynchronous-unwind-tables -fno-threadsafe-statics)
set(DRIFT_REAL_MODE_ASM_OPTIONS -m16 -march=i386)

set(DRIFT_DOS_DIR ${PROJECT_BINARY_DIR}/dos)
set(DRIFT_DOS_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/platform/dos/drift_exe.ld)

# An object library of sources (C++ and .S) compiled for real mode.
function(drift_real_mode_library name)
    add_library(${name} OBJECT ${ARGN})
    target_compile_options(${name} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${DRIFT_REAL_MODE_CXX_OPTIONS}>"
                                           "$<$<COMPILE_LANGUAGE:ASM>:${DRIFT_REAL_MODE_ASM_OPTIONS}>")
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    # The canvas's inline stores of the PC (platform/canvas.h).
    target_link_libraries(${name} PRIVATE drift_dos_cell_stores)
    set_target_properties(${name} PROPERTIES CXX_EXTENSIONS OFF)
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
        COMMAND ${CMAKE_LINKER} -m elf_i386 --no-check-sections -T ${DRIFT_DOS_LINKER_SCRIPT}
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
