# Installing the desktop game, and its Debian package (cpack -G DEB).
#
#   bin/huestack, bin/huestack-levels
#   share/huestack/assets/         the configuration the installed binary finds beside it
#   share/huestack/tools/          the balancing tool's plotting script
#   share/applications/huestack.desktop, share/icons/hicolor/NxN/apps/huestack.png
#
# A package built with the development secure settings is named and described as a test build:
# anyone can read and forge its saves. Only a release configuration (HUESTACK_RELEASE=ON, with
# its own settings) makes the package players get.
include(GNUInstallDirs)

install(TARGETS huestack huestack-levels RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/huestack/assets)
install(FILES ${PROJECT_SOURCE_DIR}/tools/balance_plots.py DESTINATION ${CMAKE_INSTALL_DATADIR}/huestack/tools)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/huestack.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 72 96 128 144 192 256 384 512)
  install(FILES ${PROJECT_SOURCE_DIR}/web/icons/huestack-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME huestack.png)
endforeach()

set(CPACK_PACKAGE_VENDOR "HueStack")
set(CPACK_PACKAGE_CONTACT "HueStack developers <dev@huestack.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(_hs_summary "colour-sorting puzzle game")
string(CONCAT _hs_about "Tubes of coloured balls, four of each colour: tap a tube to lift its top ball\n"
                        "and tap another to drop it, until every tube holds one colour.")
if(HUESTACK_RELEASE)
  set(CPACK_PACKAGE_NAME huestack)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${_hs_summary}\n${_hs_about}")
else()
  set(CPACK_PACKAGE_NAME huestack-test)
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION "${_hs_summary} (TEST BUILD, not for players)\n${_hs_about}\n.\n"
         "This package was built with the development secure-store settings, which\n"
         "anyone can read in the source: its saves can be read and forged. A package\n"
         "for players is built with HUESTACK_RELEASE=ON and its own settings.")
  set(CPACK_DEBIAN_PACKAGE_CONFLICTS huestack)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: the screens' font, and the libraries opened at first use
# (HTTP for the web endpoints, OpenAL for sound; without them the game runs, offline or silent).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcurl4, libopenal1")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-matplotlib")
include(CPack)
