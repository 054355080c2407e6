# drift as its users install it: a Debian package made by CPack from the install
# rules (cpack -G DEB, behind `make deb`). Comes after install.cmake, which sets
# DRIFT_VERSION.

# ---- the Debian package ----

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME drift)
set(CPACK_PACKAGE_VERSION ${DRIFT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for ANSI art, in a window, a terminal or on DOS")
# The summary above is its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "drift shows ANSI art: the CP437 text with colour and cursor codes that art
groups drew for DOS and bulletin boards, usually with a SAUCE record naming
its title and author. It lists a directory with the title and author of each
picture, and glides through a picture scan line by scan line, with momentum,
friction and a bounce at both ends, in a VGA's font and colours.
.
The package holds drift for Linux (in an SDL window or the terminal),
drift-render (a picture as PNG, a thumbnail for file managers, or a video
memory dump), the real-mode MS-DOS program DRIFT.EXE for a VGA PC or DOSBox,
and demo pictures.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the drift developers <drift@users.noreply.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries the programs link, as dpkg-shlibdeps finds them, and the VGA font
# that the window and drift-render draw with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-pc)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
