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

set(VEXO_JSON_HEADERS /usr/include/nlohmann CACHE PATH "nlohmann JSON headers (Debian: nlohmann-json3-dev)")
if(NOT EXISTS ${VEXO_JSON_HEADERS}/json.hpp)
  message(FATAL_ERROR "No nlohmann/json.hpp in ${VEXO_JSON_HEADERS} (Debian package nlohmann-json3-dev)")
endif()
set(json_root ${CMAKE_BINARY_DIR}/third_party/json)
file(MAKE_DIRECTORY ${json_root}/include)
file(CREATE_LINK ${VEXO_JSON_HEADERS} ${json_root}/include/nlohmann SYMBOLIC)
file(WRITE ${json_root}/nlohmann_jsonConfig.cmake
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
  "    INTERFACE_INCLUDE_DIRECTORIES \"${json_root}/include\")\n"
  "endif()\n")
set(nlohmann_json_DIR ${json_root} CACHE PATH "" FORCE)

# Test programs are listed when the tests run (under Wine, with its server up), not while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# CLI11 is header-only too; the same kind of include directory of its own.
set(VEXO_CLI11_HEADERS /usr/include/CLI CACHE PATH "CLI11 headers (Debian: libcli11-dev)")
if(NOT EXISTS ${VEXO_CLI11_HEADERS}/CLI.hpp)
  message(FATAL_ERROR "No CLI/CLI.hpp in ${VEXO_CLI11_HEADERS} (Debian package libcli11-dev)")
endif()
set(cli11_root ${CMAKE_BINARY_DIR}/third_party/cli11)
file(MAKE_DIRECTORY ${cli11_root}/include)
file(CREATE_LINK ${VEXO_CLI11_HEADERS} ${cli11_root}/include/CLI SYMBOLIC)
file(WRITE ${cli11_root}/CLI11Config.cmake
  "if(NOT TARGET CLI11::CLI11)\n"
  "  add_library(CLI11::CLI11 INTERFACE IMPORTED)\n"
  "  set_target_properties(CLI11::CLI11 PROPERTIES\n"
  "    INTERFACE_INCLUDE_DIRECTORIES \"${cli11_root}/include\")\n"
  "endif()\n")
set(CLI11_DIR ${cli11_root} CACHE PATH "" FORCE)
