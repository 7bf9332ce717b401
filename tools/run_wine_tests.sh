#!/usr/bin/env bash
# Runs the 64-bit Windows build's tests under wine64 through CTest:
#   tools/run_wine_tests.sh [build-dir] [ctest arguments]
# The Wine prefix lives in <build-dir>/wine; the server runs for the whole run and ends after it.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/wine_env.sh
dir=build/win64
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then dir=$1; shift; fi
vexo_wine_env "$dir"
# Wine binds its desktop to the X display of the first program of a server's life, so the virtual
# screen of the GUI tests must be up, and named, before the server and wineboot start: a desktop
# made without a display cannot create any window for the rest of the run.
display=$(sed -n 's/^VEXO_WINE_DISPLAY:[A-Z]*=//p' "$dir/CMakeCache.txt" 2>/dev/null || true)
display=${display:-:96}
trap 'vexo_wine_stop; tools/xvfb_fixture.sh stop "$display"' EXIT
tools/xvfb_fixture.sh start "$display"
export DISPLAY=$display
vexo_wine_start
ctest --test-dir "$dir" --output-on-failure --timeout 300 "$@"
