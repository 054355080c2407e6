#!/bin/sh
# The Debian packages that building, running, testing and measuring drift need.
#   install_packages.sh          installs those that are missing, saying which
#                                first (through sudo when not run as root);
#                                installs nothing when none is missing
#   install_packages.sh --check  lists those that are missing; fails if any is
# The Makefile's configure step calls it only when CMake's configure fails, so a
# machine that has everything is never asked for anything.
set -e

PACKAGES="cmake ninja-build g++ binutils make python3 pkg-config
libgtest-dev libgmock-dev libbenchmark-dev
libfreetype-dev libpng-dev libdeflate-dev zlib1g-dev fonts-pc fonts-amiga libsdl2-dev libx11-dev
dosbox xvfb xauth xdotool tmux imagemagick
clang clang-format libclang-rt-dev libvterm-dev hyperfine ansilove valgrind time
libarchive13 lhasa p7zip-full dpkg-dev file lintian man-db desktop-file-utils libglib2.0-bin
emscripten chromium chromium-driver"

if ! command -v dpkg-query > /dev/null || ! command -v apt-get > /dev/null; then
    echo "Not a Debian system: install the equivalents of these packages yourself:" $PACKAGES >&2
    exit 2
fi

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done

if [ "$1" = "--check" ]; then
    [ -z "$missing" ] && exit 0
    echo "Missing Debian packages:$missing"
    exit 1
fi
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "drift needs these Debian packages, which are not installed:$missing"
echo "Installing them with ${SUDO:+sudo }apt-get."
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
