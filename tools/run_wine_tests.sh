#!/usr/bin/env bash
# Runs a Windows build's tests under Wine through CTest: a 64-bit build's under wine64, a 32-bit
# build's under wine, the 32-bit loader:
#   tools/run_wine_tests.sh [build-dir] [--other-callconv] [ctest arguments]
# --other-callconv (32-bit builds) runs them against the simulated library of the other calling
# convention (bin/other_callconv/ZerkaEcatSdk.DLL), put in the build's place for the run and taken
# out again after it, so that the same program is tried against a library of each convention.
# The Wine prefix lives in <build-dir>/wine; the server runs for the whole run and ends after it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/win64
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then dir=$1; shift; fi
other_callconv=0
if [ "${1:-}" = "--other-callconv" ]; then other_callconv=1; shift; fi
[ -f "$dir/CMakeCache.txt" ] || { echo "$dir is not a configured build" >&2; exit 2; }

# A 32-bit build names its loader in VEXO_WINE, a 64-bit one in VEXO_WINE64.
loader=$(sed -n 's/^VEXO_WINE:[A-Z]*=//p' "$dir/CMakeCache.txt")
if [ -n "$loader" ]; then
  source tools/deps.sh wine wine32
else
  source tools/deps.sh wine
fi
source tools/wine_env.sh
vexo_wine_env "$dir" "$loader"

dll=$dir/bin/ZerkaEcatSdk.DLL
kept=$dir/bin/ZerkaEcatSdk.DLL.built
restore_dll() {
  if [ -f "$kept" ]; then mv -f "$kept" "$dll"; fi
}
if [ "$other_callconv" = 1 ]; then
  other=$dir/bin/other_callconv/ZerkaEcatSdk.DLL
  [ -f "$other" ] || { echo "no $other: --other-callconv is for 32-bit builds" >&2; exit 2; }
  restore_dll  # left over from a run that was killed
  mv "$dll" "$kept"
  cp "$other" "$dll"
fi
if [ -n "$loader" ]; then
  convention=$(sed -n 's/^VEXO_SDK_CALLCONV:[^=]*=//p' "$dir/CMakeCache.txt")
  if [ "$other_callconv" = 1 ]; then
    [ "$convention" = cdecl ] && convention=stdcall || convention=cdecl
  fi
  echo "32-bit tests under $loader against the $convention simulated library"
fi

# Wine binds its desktop to the X display of the first program of a server's life, so the virtual
# screen of the GUI tests must be up, and named, before the server and wineboot start: a desktop
# made without a display cannot create any window for the rest of the run.
display=$(sed -n 's/^VEXO_WINE_DISPLAY:[A-Z]*=//p' "$dir/CMakeCache.txt" 2>/dev/null || true)
display=${display:-:96}
trap 'vexo_wine_stop; tools/xvfb_fixture.sh stop "$display"; restore_dll' EXIT
tools/xvfb_fixture.sh start "$display"
export DISPLAY=$display
vexo_wine_start
# A test program must say that it ran its tests: a program that the loader could not run at all
# may still end with status 0 (tests/CMakeLists.txt asks each for its runner's closing line).
# The vendor-like library is built in the build's convention and calls the simulated library it
# forwards to in that convention; paired with the other convention's library it would be a library
# that cannot call itself, which no vendor ships. The program's own calls are what this run is for.
skip=()
[ "$other_callconv" = 1 ] && skip=(-E '^vendor_like_sdk_box$')
ctest --test-dir "$dir" --output-on-failure --no-tests=error --timeout 300 "${skip[@]}" "$@"
