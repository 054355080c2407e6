#!/bin/sh
# Proves the build works the way CMake users drive it, on a copy of the tree in
# build-check/ (the checkout itself is never touched):
#   - with the default generator (Unix Makefiles) and with Ninja, plain
#     `cmake -S . -B DIR && cmake --build DIR` builds everything from nothing,
#     warnings being errors;
#   - the default generator's tests pass under `ctest --test-dir DIR`;
#   - under each generator a build with nothing changed links no DOS program
#     again, and an edited header (ansi/interpreter.h) rebuilds DRIFT.EXE and
#     DRIFTTST.EXE, to the same bytes.
#   check_build.sh [JOBS]
set -e
jobs=${1:-6}
cd "$(dirname "$0")/.."
work=build-check
rm -rf "$work"
mkdir -p "$work/source"
git ls-files --cached --others --exclude-standard -z | xargs -0 tar -cf - | tar -xf - -C "$work/source"
source=$(pwd)/$work/source
stamp=$(pwd)/$work/stamp

fail() {
    echo "check-build: $*" >&2
    exit 1
}

for generator in "Unix Makefiles" Ninja; do
    directory=$(pwd)/$work/$(echo "$generator" | tr ' A-Z' '-a-z')
    echo "== $generator: configure and build everything"
    cmake -S "$source" -B "$directory" -G "$generator" -DDRIFT_WARNINGS_AS_ERRORS=ON > "$directory.configure.log" 2>&1 ||
        { cat "$directory.configure.log"; fail "$generator: the configure failed"; }
    cmake --build "$directory" -j "$jobs" > "$directory.build.log" 2>&1 ||
        { tail -50 "$directory.build.log"; fail "$generator: the build failed"; }
    for program in DRIFT DRIFTTST; do
        [ -f "$directory/dos/$program.EXE" ] || fail "$generator: no $program.EXE"
        cp "$directory/dos/$program.EXE" "$directory/$program.first"
    done

    touch "$stamp"
    sleep 1
    cmake --build "$directory" -j "$jobs" > "$directory.rebuild.log" 2>&1 ||
        { tail -50 "$directory.rebuild.log"; fail "$generator: the build with nothing changed failed"; }
    for program in DRIFT DRIFTTST; do
        [ "$directory/dos/$program.EXE" -nt "$stamp" ] && fail "$generator: $program.EXE linked again with nothing changed"
    done

    touch "$source/ansi/interpreter.h"
    cmake --build "$directory" -j "$jobs" > "$directory.header.log" 2>&1 ||
        { tail -50 "$directory.header.log"; fail "$generator: the build after the header edit failed"; }
    for program in DRIFT DRIFTTST; do
        [ "$directory/dos/$program.EXE" -nt "$stamp" ] || fail "$generator: $program.EXE is stale after ansi/interpreter.h changed"
        cmp -s "$directory/dos/$program.EXE" "$directory/$program.first" ||
            fail "$generator: $program.EXE changed although no source did"
    done
    echo "$generator: everything built; ansi/interpreter.h rebuilds DRIFT.EXE and DRIFTTST.EXE"
done

echo "== Unix Makefiles: the tests"
ctest --test-dir "$(pwd)/$work/unix-makefiles" -j "$jobs" --output-on-failure > "$work/unix-makefiles.test.log" 2>&1 ||
    { tail -40 "$work/unix-makefiles.test.log"; fail "the default generator's tests failed"; }
grep -E "tests passed|tests failed" "$work/unix-makefiles.test.log"
