# drift as its users install it: a Debian package made by CPack from the install
# rules (cpack -G DEB, behind `make deb`), and DRIFT.ZIP, the archive for DOS
# (`make dos-release`), with the test that runs DRIFT.EXE from it in DOSBox.
# Comes after install.cmake, which sets DRIFT_VERSION.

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
# The libraries the programs link, as dpkg-shlibdeps finds them; the fonts are
# built into the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides them, the library drift opens with dlopen, which dpkg-shlibdeps cannot
# see: libarchive, for archives as folders (platform/host/linux_disk/archive.cpp).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libarchive13")
# What drift-render links in from Debian's static archives (tools/drift_render:
# zlib, and the C++ runtime of the compiler), named by source package and version
# in the Static-Built-Using field, which cmake/static_built_using.cmake writes.
set(DRIFT_STATIC_ARCHIVES ${DRIFT_ZLIB_ARCHIVE})
foreach(archive libstdc++.a libgcc.a libgcc_eh.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${archive} OUTPUT_VARIABLE path
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND DRIFT_STATIC_ARCHIVES ${path})
endforeach()
set(DRIFT_STATIC_SOURCES "")
foreach(archive IN LISTS DRIFT_STATIC_ARCHIVES)
    execute_process(COMMAND dpkg-query -S ${archive} OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET RESULT_VARIABLE found)
    if(found EQUAL 0 AND owner MATCHES "^([^:,]+)")
        execute_process(COMMAND dpkg-query -W "-f=\${source:Package} (= \${source:Version})" ${CMAKE_MATCH_1}
                        OUTPUT_VARIABLE source OUTPUT_STRIP_TRAILING_WHITESPACE)
        list(APPEND DRIFT_STATIC_SOURCES "${source}")
    endif()
endforeach()
list(REMOVE_DUPLICATES DRIFT_STATIC_SOURCES)
list(JOIN DRIFT_STATIC_SOURCES ", " CPACK_DRIFT_STATIC_BUILT_USING)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/static_built_using.cmake)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)

# ---- the DOS release archive ----

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(DRIFT_DOS_ZIP ${DRIFT_DOS_DIR}/DRIFT.ZIP)
file(GLOB_RECURSE DRIFT_ART_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/art/*)
add_custom_command(
    OUTPUT ${DRIFT_DOS_ZIP}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/packaging/dos/make_dos_release.py
            --exe ${DRIFT_DOS_DIR}/DRIFT.EXE
            --text ${DRIFT_PACKAGING_DIR}/dos/DRIFT.TXT
            --diz ${DRIFT_PACKAGING_DIR}/dos/FILE_ID.DIZ
            --art ${CMAKE_SOURCE_DIR}/art
            --version ${DRIFT_VERSION}
            --output ${DRIFT_DOS_ZIP}
    DEPENDS drift_dos ${DRIFT_DOS_DIR}/DRIFT.EXE ${CMAKE_SOURCE_DIR}/packaging/dos/make_dos_release.py
            ${DRIFT_PACKAGING_DIR}/dos/DRIFT.TXT ${DRIFT_PACKAGING_DIR}/dos/FILE_ID.DIZ ${DRIFT_ART_FILES}
    COMMENT "Packing DRIFT.ZIP")
add_custom_target(drift_dos_release ALL DEPENDS ${DRIFT_DOS_ZIP})

# Unpacks DRIFT.ZIP and runs DRIFT.EXE from the unpacked folder in DOSBox.
add_test(NAME DosRelease.unpacked_archive_runs_in_dosbox
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/package/dos_release_test.py
                 --zip ${DRIFT_DOS_ZIP} --exe ${DRIFT_DOS_DIR}/DRIFT.EXE --art ${CMAKE_SOURCE_DIR}/art
                 --dosbox-conf ${CMAKE_SOURCE_DIR}/tests/dos/dosbox_test.conf)
set_tests_properties(DosRelease.unpacked_archive_runs_in_dosbox PROPERTIES TIMEOUT 180)
