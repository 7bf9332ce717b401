# 64-bit Windows. The tests of this build run here under Wine (wine64), in a Wine prefix of the
# build tree's own, so nothing touches the user's home; each test program must also print its
# runner's closing line (tools/wine_test_program.sh).
set(VEXO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/windows-toolchain-common.cmake)

set(VEXO_WINE64 /usr/lib/wine/wine64 CACHE FILEPATH "wine64 that runs the 64-bit tests")
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
    ${CMAKE_CURRENT_LIST_DIR}/../tools/wine_test_program.sh ${VEXO_WINE64})
