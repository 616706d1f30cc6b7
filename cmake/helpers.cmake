# Shared compile settings and small helpers for the project's targets.

add_library(popdoll_options INTERFACE)
target_compile_options(popdoll_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wno-missing-field-initializers)
# The tree builds warning-free and stays so: a new warning fails the build (and CI).
option(POPDOLL_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" ON)
if(POPDOLL_WARNINGS_AS_ERRORS)
  target_compile_options(popdoll_options INTERFACE -Werror)
endif()
target_include_directories(popdoll_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(popdoll_options INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)

# popdoll_engine_module(NAME SOURCES... DEPS...): the library target popdoll_engine_<NAME>.
function(popdoll_engine_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(popdoll_engine_${name} STATIC ${ARG_SOURCES})
  target_link_libraries(popdoll_engine_${name} PUBLIC popdoll_options ${ARG_DEPS})
endfunction()

# popdoll_add_test(NAME SOURCES... LIBS...): a GoogleTest executable registered with CTest.
# Tests run from the build folder; POPDOLL_BUILD_DIR and POPDOLL_SOURCE_DIR point at the trees.
# Headless drivers come from the test presets and scripts/test (a CMake list cannot carry both here).
function(popdoll_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE popdoll_options ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    POPDOLL_BUILD_DIR="${PROJECT_BINARY_DIR}" POPDOLL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()

# popdoll_needs_assets(TARGET...): the programs run on the build's assets folder (the generated
# assets, the hand-authored ones copied beside them and the font), so those are brought up to date
# before they are built.
function(popdoll_needs_assets)
  foreach(target IN LISTS ARGN)
    foreach(assets popdoll_assets popdoll_hand_assets popdoll_font_asset)
      if(TARGET ${assets})
        add_dependencies(${target} ${assets})
      endif()
    endforeach()
  endforeach()
endfunction()
