# The SDL platform layer, the presentation layers and the game executable.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)

file(GLOB_RECURSE MARCHBRUTE_ENGINE_SOURCES CONFIGURE_DEPENDS src/engine/*.cpp)
add_library(marchbrute_engine STATIC ${MARCHBRUTE_ENGINE_SOURCES})
target_include_directories(marchbrute_engine PUBLIC src)
target_compile_options(marchbrute_engine PRIVATE ${MARCHBRUTE_WARNINGS})
target_link_libraries(marchbrute_engine PUBLIC marchbrute_rules PkgConfig::SDL2)

file(GLOB_RECURSE MARCHBRUTE_GAME_SOURCES CONFIGURE_DEPENDS
  src/input/*.cpp src/presentation/*.cpp src/menus/*.cpp src/app/*.cpp)
add_executable(marchbrute ${MARCHBRUTE_GAME_SOURCES})
target_compile_options(marchbrute PRIVATE ${MARCHBRUTE_WARNINGS})
target_link_libraries(marchbrute PRIVATE marchbrute_engine)

# The game reads its assets next to the executable; the build copies them there.
add_custom_target(marchbrute_assets ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets
  COMMENT "Copying assets")
add_dependencies(marchbrute marchbrute_assets)
