# Installing the game like a desktop game: the executables in bin/, the data in
# share/marchbrute/ (found from the executable's folder, so a moved tree still runs), a desktop
# entry, icons in the hicolor theme and the AppStream metainfo; and a Debian package by CPack.
include(GNUInstallDirs)

# The desktop icon, made from the hero's icon once the icons are extracted.
set(MARCHBRUTE_APP_ICON_SIZES 16 24 32 48 64 128 256 512)
set(MARCHBRUTE_APP_ICON_DIR ${CMAKE_BINARY_DIR}/app-icon)
add_executable(marchbrute-render-app-icon tools/icons/render_app_icon.cpp)
target_compile_options(marchbrute-render-app-icon PRIVATE ${MARCHBRUTE_WARNINGS})
target_link_libraries(marchbrute-render-app-icon PRIVATE PkgConfig::SDL2)
set(MARCHBRUTE_APP_ICON_OUTPUTS ${MARCHBRUTE_APP_ICON_DIR}/marchbrute.svg)
foreach(size ${MARCHBRUTE_APP_ICON_SIZES})
  list(APPEND MARCHBRUTE_APP_ICON_OUTPUTS ${MARCHBRUTE_APP_ICON_DIR}/marchbrute-${size}.png)
endforeach()
add_custom_command(OUTPUT ${MARCHBRUTE_APP_ICON_OUTPUTS}
  COMMAND marchbrute-render-app-icon ${CMAKE_BINARY_DIR}/assets/sprites/icons/hero.svg
    ${MARCHBRUTE_APP_ICON_DIR} ${MARCHBRUTE_APP_ICON_SIZES}
  DEPENDS marchbrute-render-app-icon ${MARCHBRUTE_ICON_OUTPUTS}
  COMMENT "Making the desktop icon")
add_custom_target(marchbrute_app_icon ALL DEPENDS ${MARCHBRUTE_APP_ICON_OUTPUTS})
add_dependencies(marchbrute_app_icon marchbrute_assets)

install(TARGETS marchbrute marchbrute-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/marchbrute/assets
  PATTERN ".extracted" EXCLUDE)
install(FILES packaging/org.marchbrute.Marchbrute.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/org.marchbrute.Marchbrute.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${MARCHBRUTE_APP_ICON_DIR}/marchbrute.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${MARCHBRUTE_APP_ICON_SIZES})
  install(FILES ${MARCHBRUTE_APP_ICON_DIR}/marchbrute-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME marchbrute.png)
endforeach()
install(FILES README.md CREDITS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marchbrute)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turn-based tactics roguelike with chess and shogi moves")
set(CPACK_PACKAGE_DESCRIPTION
  "Marchbrute is a single-player, turn-based tactics roguelike. The hero stands on a 5 by 5 board and moves like chess and shogi pieces, playing a hand of cards every turn through the floors of a dungeon.")
set(CPACK_PACKAGE_CONTACT "The Marchbrute team <team@marchbrute.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The dependencies are named from the libraries the executables link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
