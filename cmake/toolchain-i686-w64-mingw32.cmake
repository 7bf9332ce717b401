# 32-bit Windows: the program that loads the controller's own 32-bit SDK library. Its tests run
# here under wine, the 32-bit loader (Debian's wine32:i386), in a Wine prefix of the build tree's
# own. Never wine64: a 32-bit program started through it exits 0 having run nothing, which is why
# every test program must also print its runner's closing line (tools/wine_test_program.sh).
set(VEXO_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR X86)
include(${CMAKE_CURRENT_LIST_DIR}/windows-toolchain-common.cmake)

set(VEXO_WINE /usr/bin/wine CACHE FILEPATH "wine, the 32-bit loader that runs the 32-bit tests")
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
    ${CMAKE_CURRENT_LIST_DIR}/../tools/wine_test_program.sh ${VEXO_WINE})
