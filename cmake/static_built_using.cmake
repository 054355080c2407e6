# Run by CPack once the Debian package is made (CPACK_POST_BUILD_SCRIPTS): writes
# the Static-Built-Using field into its control file, naming the source packages
# of the static archives drift-render links (packaging.cmake finds them), so that
# a security update of one of them shows which packages to rebuild. CPack has no
# variable for the field, so the package is unpacked, the field added before the
# description, and packed again with the same compression.
if(NOT CPACK_DRIFT_STATIC_BUILT_USING)
    return()
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree ${CPACK_TOPLEVEL_DIRECTORY}/static-built-using)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb -R ${deb} ${tree} RESULT_VARIABLE unpacked)
    if(NOT unpacked EQUAL 0)
        message(FATAL_ERROR "dpkg-deb cannot unpack ${deb}")
    endif()
    file(READ ${tree}/DEBIAN/control control)
    string(REPLACE "\nDescription:" "\nStatic-Built-Using: ${CPACK_DRIFT_STATIC_BUILT_USING}\nDescription:" control
                   "${control}")
    file(WRITE ${tree}/DEBIAN/control "${control}")
    execute_process(COMMAND dpkg-deb --root-owner-group -Z${CPACK_DEBIAN_COMPRESSION_TYPE} -b ${tree} ${deb}
                    OUTPUT_QUIET RESULT_VARIABLE packed)
    if(NOT packed EQUAL 0)
        message(FATAL_ERROR "dpkg-deb cannot pack ${deb} again")
    endif()
    file(REMOVE_RECURSE ${tree})
endforeach()
