# System libraries, all from Debian packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
# Dear ImGui with its SDL2 backend: the developer overlay (drawn by our own 2D canvas).
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(Threads REQUIRED)

# stb ships headers only (libstb-dev); the implementation is compiled once in engine/render.
find_path(STB_INCLUDE_DIR stb/stb_image.h REQUIRED)

if(POPDOLL_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(POPDOLL_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

set(POPDOLL_FONT_FILE /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
