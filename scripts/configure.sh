#!/bin/sh
# Configures a build directory from a preset of CMakePresets.json, quietly:
#   configure.sh PRESET DIRECTORY [CMAKE ARGUMENTS ...]
# CMake's own output goes to DIRECTORY/configure.log, and is shown when the
# configure fails. A configure that fails on a Debian machine where packages
# drift needs are missing (a fresh machine) installs them through
# install_packages.sh, which says so first, and runs once more; on a machine that
# has everything nothing is ever installed.
set -e
preset=$1
directory=$2
shift 2
here=$(dirname "$0")
mkdir -p "$directory"
log="$directory/configure.log"

cmake --preset "$preset" -B "$directory" "$@" > "$log" 2>&1 && exit 0
if sh "$here/install_packages.sh" --check > /dev/null 2>&1 || [ $? -eq 2 ]; then
    cat "$log" >&2
    exit 1
fi
sh "$here/install_packages.sh"
cmake --preset "$preset" -B "$directory" "$@" > "$log" 2>&1 || { cat "$log" >&2; exit 1; }
