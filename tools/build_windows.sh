#!/usr/bin/env bash
# Configures and builds the Windows program with MinGW-w64, from the same sources as the Linux one.
#   tools/build_windows.sh x86_64|i686 [build-dir] [-- cmake --build arguments, e.g. -t target]
# Both build the tests as well: x86_64's run under wine64, i686's (the program for the controller's
# 32-bit SDK) under wine, the 32-bit loader (tools/run_wine_tests.sh).
# VEXO_SDK_CALLCONV=cdecl|stdcall in the environment sets the SDK calling convention (default cdecl);
# VEXO_WARNINGS_AS_ERRORS=ON makes warnings stop the build (./test sets it; default OFF).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh windows

arch=${1:?usage: tools/build_windows.sh x86_64|i686 [build-dir] [-- build args]}
shift
case "$arch" in
  x86_64 | i686) ;;
  *) echo "unknown target '$arch': x86_64 or i686" >&2; exit 2 ;;
esac
dir=build/win64; [ "$arch" = i686 ] && dir=build/win32
if [ $# -gt 0 ] && [ "$1" != "--" ]; then dir=$1; shift; fi
[ "${1:-}" = "--" ] && shift

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# -O1 without sanitizers: the Windows builds are about the system's behaviour, the Linux build
# carries the sanitizers, and compile time counts.
cmake -S . -B "$dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-$arch-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE=-O1 -DCMAKE_CXX_FLAGS_RELEASE=-O1 \
  -DVEXO_WITH_QT=OFF -DVEXO_WITH_BENCH=OFF -DVEXO_WITH_TESTS=ON \
  -DVEXO_SDK_CALLCONV="${VEXO_SDK_CALLCONV:-cdecl}" \
  -DVEXO_WARNINGS_AS_ERRORS="${VEXO_WARNINGS_AS_ERRORS:-OFF}" "${launcher[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "$@"
