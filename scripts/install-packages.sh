#!/bin/sh
# Installs the Debian packages that building, running and testing drift need, when
# any of them is missing. Used by every Makefile target, so a fresh Debian machine
# needs nothing else first.
set -e

PACKAGES="cmake ninja-build g++ binutils make python3 pkg-config
libgtest-dev libgmock-dev libbenchmark-dev
libfreetype-dev libpng-dev libdeflate-dev fonts-pc libsdl2-dev
dosbox xvfb xauth xdotool tmux imagemagick
clang libclang-rt-dev libvterm-dev hyperfine ansilove valgrind time
dpkg-dev file lintian man-db desktop-file-utils libglib2.0-bin"

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
