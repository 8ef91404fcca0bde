# The SDL platform layer, the presentation layers and the game executable.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)

file(GLOB_RECURSE MARCHBRUTE_ENGINE_SOURCES CONFIGURE_DEPENDS src/engine/*.cpp)
add_library(marchbrute_engine STATIC ${MARCHBRUTE_ENGINE_SOURCES})
target_compile_options(marchbrute_engine PRIVATE ${MARCHBRUTE_WARNINGS})
# The engine implements the platform interfaces and never sees the rules.
target_link_libraries(marchbrute_engine PUBLIC marchbrute_goodies marchbrute_platform
  PkgConfig::SDL2 nlohmann_json::nlohmann_json ICU::uc)
marchbrute_unity(marchbrute_engine)

# Input, views, menus and the scene build as one library, so the engine tests can drive them;
# the executable adds only main.
file(GLOB_RECURSE MARCHBRUTE_GAME_SOURCES CONFIGURE_DEPENDS
  src/input/*.cpp src/presentation/*.cpp src/menus/*.cpp src/app/*.cpp)
list(REMOVE_ITEM MARCHBRUTE_GAME_SOURCES ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
add_library(marchbrute_game STATIC ${MARCHBRUTE_GAME_SOURCES})
target_compile_options(marchbrute_game PRIVATE ${MARCHBRUTE_WARNINGS})
target_link_libraries(marchbrute_game PUBLIC marchbrute_rules marchbrute_engine)
marchbrute_unity(marchbrute_game)
add_executable(marchbrute src/app/main.cpp)
target_compile_options(marchbrute PRIVATE ${MARCHBRUTE_WARNINGS})
target_link_libraries(marchbrute PRIVATE marchbrute_game)

# The game reads its assets next to the executable; the build copies them there. The folders
# the loaders walk are mirrored, so a data file deleted or renamed in the source does not linger.
add_custom_target(marchbrute_assets ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/assets/data ${CMAKE_BINARY_DIR}/assets/text
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets
  COMMENT "Copying assets")
add_dependencies(marchbrute marchbrute_assets)

# Icons: extracted from the npm icon set into tinted SVG files by our own tool (after `npm ci`).
find_program(MARCHBRUTE_NODE node)
set(MARCHBRUTE_ICON_SET ${CMAKE_SOURCE_DIR}/node_modules/@iconify-json/game-icons/icons.json)
set(MARCHBRUTE_ICON_STAMP ${CMAKE_BINARY_DIR}/assets/sprites/icons/.extracted)
set(MARCHBRUTE_ICON_OUTPUTS)
if(MARCHBRUTE_NODE AND EXISTS ${MARCHBRUTE_ICON_SET})
  set(MARCHBRUTE_ICON_OUTPUTS ${MARCHBRUTE_ICON_STAMP})
  add_custom_command(OUTPUT ${MARCHBRUTE_ICON_STAMP}
    COMMAND ${MARCHBRUTE_NODE} ${CMAKE_SOURCE_DIR}/tools/icons/extract-icons.mjs
      ${CMAKE_SOURCE_DIR}/tools/icons/icons.json ${MARCHBRUTE_ICON_SET}
      ${CMAKE_BINARY_DIR}/assets/sprites/icons
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/icons/extract-icons.mjs ${CMAKE_SOURCE_DIR}/tools/icons/icons.json
      ${CMAKE_SOURCE_DIR}/tools/icons/pictures.json ${MARCHBRUTE_ICON_SET}
    COMMENT "Extracting icons")
elseif(MARCHBRUTE_WITHOUT_ICONS)
  message(WARNING "Building without the icon set: the game will have no icons")
else()
  message(FATAL_ERROR "Node.js or the npm icon set is missing. Run `npm ci` in ${CMAKE_SOURCE_DIR}"
    " (./marchbrute.sh setup does it), or configure with -DMARCHBRUTE_WITHOUT_ICONS=ON to build"
    " a game without icons.")
endif()
add_custom_target(marchbrute_icons DEPENDS ${MARCHBRUTE_ICON_OUTPUTS})

# Fonts: copied from the Debian font packages into the build's assets, never committed.
set(MARCHBRUTE_FONTS
  truetype/noto/NotoSans-Regular.ttf truetype/noto/NotoSans-Bold.ttf
  truetype/noto/NotoSans-Italic.ttf truetype/noto/NotoSans-BoldItalic.ttf
  truetype/noto/NotoSerifDisplay-Regular.ttf truetype/noto/NotoSerifDisplay-Bold.ttf
  truetype/noto/NotoSerifDisplay-Italic.ttf truetype/noto/NotoSerifDisplay-BoldItalic.ttf
  truetype/noto/NotoSansSymbols-Regular.ttf truetype/noto/NotoSansSymbols-Bold.ttf
  truetype/noto/NotoSansSymbols2-Regular.ttf
  opentype/noto/NotoSansCJK-Regular.ttc opentype/noto/NotoSansCJK-Bold.ttc)
set(MARCHBRUTE_FONT_FILES)
foreach(font ${MARCHBRUTE_FONTS})
  get_filename_component(font_name ${font} NAME)
  if(EXISTS /usr/share/fonts/${font})
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/assets/fonts/${font_name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/fonts/${font}
        ${CMAKE_BINARY_DIR}/assets/fonts/${font_name}
      DEPENDS /usr/share/fonts/${font})
    list(APPEND MARCHBRUTE_FONT_FILES ${CMAKE_BINARY_DIR}/assets/fonts/${font_name})
  else()
    message(WARNING "Font /usr/share/fonts/${font} is missing (fonts-noto-core, fonts-noto-cjk)")
  endif()
endforeach()
add_custom_target(marchbrute_fonts DEPENDS ${MARCHBRUTE_FONT_FILES})
add_dependencies(marchbrute_assets marchbrute_icons marchbrute_fonts)
