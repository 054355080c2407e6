# drift installed as Debian lays a program out (cmake --install, with DESTDIR as
# well): the two programs in bin; DRIFT.EXE and the demo art in share/drift; the
# licences and the changelog in share/doc/drift; the manual pages; and what
# desktops read: the desktop entry, the MIME type, the thumbnailer, the icon.
include(GNUInstallDirs)

# drift's version, project()'s: the package's, the manual pages' and the DOS release's.
set(DRIFT_VERSION ${PROJECT_VERSION})

set(DRIFT_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(DRIFT_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/drift)
set(DRIFT_DOC_DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/drift)
if(DRIFT_DOS AND NOT DEFINED DRIFT_DOS_DIR)
    message(FATAL_ERROR "install.cmake comes after the DOS program's rules, which set DRIFT_DOS_DIR")
endif()

# Manual pages and the changelog go compressed, as Debian keeps them: gzip -n,
# so the same sources give the same bytes.
find_program(DRIFT_GZIP gzip REQUIRED)
set(DRIFT_INSTALL_STAGE ${CMAKE_BINARY_DIR}/install-stage)
set(DRIFT_COMPRESSED "")
foreach(source docs/man/drift.1 docs/man/drift-render.1 packaging/changelog)
    get_filename_component(name ${source} NAME)
    configure_file(${CMAKE_SOURCE_DIR}/${source} ${DRIFT_INSTALL_STAGE}/${name} @ONLY)
    add_custom_command(
        OUTPUT ${DRIFT_INSTALL_STAGE}/${name}.gz
        COMMAND ${DRIFT_GZIP} -9nkf ${DRIFT_INSTALL_STAGE}/${name}
        DEPENDS ${DRIFT_INSTALL_STAGE}/${name}
        COMMENT "Compressing ${name}")
    list(APPEND DRIFT_COMPRESSED ${DRIFT_INSTALL_STAGE}/${name}.gz)
endforeach()
add_custom_target(drift_install_stage ALL DEPENDS ${DRIFT_COMPRESSED})

install(TARGETS drift drift-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window's part, where drift looks for it (DRIFT_WINDOW_FOLDER): drift's own
# folder of the architecture's libraries.
install(TARGETS drift_window LIBRARY DESTINATION ${DRIFT_WINDOW_FOLDER})
# A stripped install (cpack, cmake --install --strip) also drops the compiler's
# notes, as Debian strips its programs.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program drift drift-render)
            execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")
if(DRIFT_DOS)
    install(FILES ${DRIFT_DOS_DIR}/DRIFT.EXE DESTINATION ${DRIFT_DATA_DESTINATION})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/art/ DESTINATION ${DRIFT_DATA_DESTINATION}/art)
install(FILES ${DRIFT_INSTALL_STAGE}/drift.1.gz ${DRIFT_INSTALL_STAGE}/drift-render.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${DRIFT_PACKAGING_DIR}/copyright ${DRIFT_INSTALL_STAGE}/changelog.gz
        DESTINATION ${DRIFT_DOC_DESTINATION})
install(FILES ${DRIFT_PACKAGING_DIR}/drift.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DRIFT_PACKAGING_DIR}/drift-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME drift.xml)
install(FILES ${DRIFT_PACKAGING_DIR}/drift.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES ${DRIFT_PACKAGING_DIR}/drift.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${DRIFT_PACKAGING_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME drift)
