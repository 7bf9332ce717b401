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
trap vexo_wine_stop EXIT
vexo_wine_start
ctest --test-dir "$dir" --output-on-failure --timeout 300 "$@"
