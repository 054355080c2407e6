# The instrumented builds, each in a build directory of its own and built with clang:
#   DRIFT_SANITIZE  the whole test suite under AddressSanitizer and
#                   UndefinedBehaviorSanitizer, halting at the first report;
#   DRIFT_FUZZ      the libFuzzer targets of fuzz/, the system and the simulated PC
#                   instrumented for coverage and both sanitizers.
# Neither builds the real-mode objects (the sanitizers have no 16-bit runtime) or
# the benchmarks; the sanitized build takes the Linux program and its tests too.

option(DRIFT_SANITIZE "Build the tests with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(DRIFT_FUZZ "Build the libFuzzer targets" OFF)

if(DRIFT_SANITIZE AND DRIFT_FUZZ)
    message(FATAL_ERROR "DRIFT_SANITIZE and DRIFT_FUZZ are separate builds; configure one of them")
endif()

set(DRIFT_INSTRUMENTED OFF)
if(DRIFT_SANITIZE OR DRIFT_FUZZ)
    set(DRIFT_INSTRUMENTED ON)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "the sanitized and fuzz builds need clang: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    # -fno-sanitize-recover: every report ends the process with a failure.
    set(DRIFT_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    if(DRIFT_FUZZ)
        # Coverage for libFuzzer in every object; only the fuzz targets link its main.
        list(APPEND DRIFT_SANITIZER_FLAGS -fsanitize=fuzzer-no-link)
        # Without the comparisons' tracing: a call for every comparison the system
        # makes, most of them bounds of loops and of video memory, took half of each
        # target's time, and in the same minute the targets without it reach as much
        # coverage or more (docs/performance.md, "Fuzzing"). The dictionaries of
        # fuzz/dictionaries/ give them the sequences and markers the tracing found.
        option(DRIFT_FUZZ_TRACE_COMPARISONS "Trace every comparison for libFuzzer (slower)" OFF)
        if(NOT DRIFT_FUZZ_TRACE_COMPARISONS)
            list(APPEND DRIFT_SANITIZER_FLAGS -fno-sanitize-coverage=trace-cmp)
        endif()
    endif()
    # The sanitizers' run-time libraries come apart from clang on Debian.
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS "-fsanitize=address,undefined")
    set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=address,undefined)
    check_cxx_source_compiles("int main() { return 0; }" DRIFT_SANITIZER_RUNTIME)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(NOT DRIFT_SANITIZER_RUNTIME)
        message(FATAL_ERROR "clang cannot link with the sanitizers: their run-time is missing (Debian package "
                            "libclang-rt-dev; scripts/install_packages.sh installs every package the tests need)")
    endif()
    add_compile_options(${DRIFT_SANITIZER_FLAGS})
    add_link_options(-fsanitize=address,undefined)
endif()

# Code that only stands around what is fuzzed: the fuzz targets and their
# support, the simulated PC's own parts (its clock and keyboard, its disk, its
# reset) and the pictures made for the tests. In the fuzzing build it keeps both
# sanitizers but gives libFuzzer no coverage: its loops and comparisons would only
# count the harness's own work as new behaviour, at a cost on every input.
function(drift_fuzz_harness target)
    if(DRIFT_FUZZ)
        target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
    endif()
endfunction()
