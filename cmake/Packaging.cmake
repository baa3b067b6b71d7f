# Installs what makes the program a native desktop program (menu entry, icons, metadata, manual
# pages, copyright, changelog) and describes its Debian package:
#   cmake --build build --target package      (or: cd build && cpack)
include(GNUInstallDirs)

set(ZELVAR_APP_ID io.github.zelvar.Zelvar)
set(ZELVAR_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(ZELVAR_PACKAGE_MAINTAINER "Zelvar developers <zelvar@users.noreply.github.com>"
    CACHE STRING "The maintainer named in the Debian package")

install(FILES ${ZELVAR_PACKAGING}/${ZELVAR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZELVAR_PACKAGING}/${ZELVAR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/src/resources/icon-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${ZELVAR_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/src/resources/icon.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${ZELVAR_APP_ID}.svg)

# Full RELRO, as Debian's hardening asks of an installed program and its modules: the relocation
# table is read-only once they are loaded.
target_link_options(zelvar PRIVATE LINKER:-z,relro LINKER:-z,now)
get_property(modules GLOBAL PROPERTY ZELVAR_MODULES)
foreach(module IN LISTS modules)
    target_link_options(${module} PRIVATE LINKER:-z,relro LINKER:-z,now)
endforeach()

# Manual pages and the changelog go compressed, without a name or time stamp in the gzip header,
# so that two builds of one source give the same package.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(ZELVAR_COMPRESSED_DOCS)
function(zelvar_compress source output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${GZIP_EXECUTABLE} -9nc ${source} > ${output}
        DEPENDS ${source}
        VERBATIM)
    set(ZELVAR_COMPRESSED_DOCS ${ZELVAR_COMPRESSED_DOCS} ${output} PARENT_SCOPE)
endfunction()
set(docs ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${docs}/fa)
zelvar_compress(${ZELVAR_PACKAGING}/zelvar.1 ${docs}/zelvar.1.gz)
zelvar_compress(${ZELVAR_PACKAGING}/zelvar.fa.1 ${docs}/fa/zelvar.1.gz)
zelvar_compress(${ZELVAR_PACKAGING}/changelog ${docs}/changelog.gz)
add_custom_target(compressed_docs ALL DEPENDS ${ZELVAR_COMPRESSED_DOCS})

install(FILES ${docs}/zelvar.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${docs}/fa/zelvar.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/fa/man1)
install(FILES ${ZELVAR_PACKAGING}/copyright ${docs}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zelvar)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelvar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zelvar developers")
set(CPACK_PACKAGE_CONTACT ${ZELVAR_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Persian trainer for the driving-licence theory exam")
set(CPACK_PACKAGE_DESCRIPTION
    "Zelvar prepares learners for the theory part of the driving-licence exam,
in Persian and from right to left: illustrated lessons and catalogues of
traffic signs read page by page, four-choice practice questions topic by
topic with the right answer shown on request, a timed mock exam of 30
questions passed with at most 3 errors, the stored results of earlier mock
exams, and background music.
")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zelvar.github.io/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps finds the libraries the program and its modules link; what Qt loads at run time it
# cannot see: the SQLite driver, the image plugin that draws the vector pictures, and the GStreamer
# plugins that decode the music. The X11 platform plugin comes
# with libqt6gui6, the native Wayland one with qt6-wayland. The Persian voice's data comes with
# libespeak-ng1; Qt's own texts in Persian (context menus, the child windows' system menu) with
# qt6-translations-l10n, without which they stay in English.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6svg6, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland, qt6-translations-l10n")
include(CPack)
