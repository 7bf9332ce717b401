# 32-bit Windows: the program that loads the controller's own 32-bit SDK library. No emulator: a
# 32-bit program cannot run here, and one started through wine64 exits 0 having run nothing.
set(VEXO_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR X86)
include(${CMAKE_CURRENT_LIST_DIR}/windows-toolchain-common.cmake)
