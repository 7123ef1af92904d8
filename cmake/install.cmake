# Installation and the Debian package: the program, its desktop launcher, the
# desktop file, the AppStream metainfo, the icon, the help file and the default
# copy sound.
include(GNUInstallDirs)

set(TOVALUNE_APP_ID io.github.tovalune.TovaluneEX)
set(TOVALUNE_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)

# The launcher finds the shared files relative to itself, so the installation
# can move (a staging folder, a package, another prefix).
file(RELATIVE_PATH TOVALUNE_SHARE_FROM_BIN
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/tovalune)
configure_file(${TOVALUNE_DESKTOP_DIR}/tovalune-launcher.in
               ${PROJECT_BINARY_DIR}/tovalune-launcher @ONLY)

install(TARGETS tovalune RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${PROJECT_BINARY_DIR}/tovalune-launcher DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TOVALUNE_DESKTOP_DIR}/${TOVALUNE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TOVALUNE_DESKTOP_DIR}/${TOVALUNE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tovalune.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TOVALUNE_APP_ID}.svg)
install(FILES ${PROJECT_SOURCE_DIR}/resources/tvlx.hlp ${PROJECT_SOURCE_DIR}/resources/cp.wav
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tovalune)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovalune)
set(CPACK_PACKAGE_VENDOR "Tovalune EX developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Password list manager with a Japanese user interface")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tovalune)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tovalune EX developers <tovalune@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps the log-in data of web sites as a list of entries, copies fields to the \
clipboard with one click, edits all entries at once in a grid, exchanges CSV files \
and guards the program with a start-up password.")
# Libraries come from the program's own links; the SVG plug-ins (pictures),
# Qt's Japanese button texts and a Japanese font are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-translations-l10n, fonts-ipafont-gothic | fonts-noto-cjk")
include(CPack)
