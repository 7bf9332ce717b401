# The third-party pieces of a Windows build, taken from the Debian packages' sources and headers:
# GoogleTest compiled with the target's compiler, and the header-only JSON library seen through an
# include directory of its own (the host's /usr/include must never reach a MinGW compile).
# Included before the project's warning flags, which GoogleTest's sources are not written for.

if(VEXO_WITH_TESTS)
  set(VEXO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian: googletest)")
  if(NOT EXISTS ${VEXO_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${VEXO_GOOGLETEST_SOURCE} (Debian package googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${VEXO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/third_party/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()

# A header-only library seen through an include directory of its own in the build tree, and a package
# configuration file that find_package(<package>) takes: <package>::<target> with that directory.
function(vexo_header_only_package package target headers folder probe debian)
  if(NOT EXISTS ${headers}/${probe})
    message(FATAL_ERROR "No ${folder}/${probe} in ${headers} (Debian package ${debian})")
  endif()
  set(root ${CMAKE_BINARY_DIR}/third_party/${package})
  file(MAKE_DIRECTORY ${root}/include)
  file(CREATE_LINK ${headers} ${root}/include/${folder} SYMBOLIC)
  file(WRITE ${root}/${package}Config.cmake
    "if(NOT TARGET ${package}::${target})\n"
    "  add_library(${package}::${target} INTERFACE IMPORTED)\n"
    "  set_target_properties(${package}::${target} PROPERTIES\n"
    "    INTERFACE_INCLUDE_DIRECTORIES \"${root}/include\")\n"
    "endif()\n")
  set(${package}_DIR ${root} CACHE PATH "" FORCE)
endfunction()

set(VEXO_JSON_HEADERS /usr/include/nlohmann CACHE PATH "nlohmann JSON headers (Debian: nlohmann-json3-dev)")
vexo_header_only_package(nlohmann_json nlohmann_json ${VEXO_JSON_HEADERS} nlohmann json.hpp nlohmann-json3-dev)
set(VEXO_CLI11_HEADERS /usr/include/CLI CACHE PATH "CLI11 headers (Debian: libcli11-dev)")
vexo_header_only_package(CLI11 CLI11 ${VEXO_CLI11_HEADERS} CLI CLI.hpp libcli11-dev)

# Test programs are listed when the tests run (under Wine, with its server up), not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
