# What a header declares differently on Linux and on Windows sits in a header beside it, one in a
# posix/ and one in a windows/ folder under the same name (win_types_system.h, ...), which the common
# header includes by that name alone. This puts the current system's folders on the include path.
#   include(cmake/system_headers.cmake)
#   include_directories(${VEXO_SYSTEM_HEADER_DIRS})   # or target_include_directories
if(WIN32)
  set(VEXO_SYSTEM_FOLDER windows)
else()
  set(VEXO_SYSTEM_FOLDER posix)
endif()
get_filename_component(vexo_repository_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(VEXO_SYSTEM_HEADER_DIRS
  ${vexo_repository_root}/platform/winapi/${VEXO_SYSTEM_FOLDER}
  ${vexo_repository_root}/platform/afx/${VEXO_SYSTEM_FOLDER}
  ${vexo_repository_root}/sdk/${VEXO_SYSTEM_FOLDER}
  ${vexo_repository_root}/sim/facade/${VEXO_SYSTEM_FOLDER})
