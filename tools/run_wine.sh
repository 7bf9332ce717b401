#!/usr/bin/env bash
# Starts the 64-bit Windows program under Wine on Linux, with the simulated ZerkaEcatSdk.DLL beside
# it (or whatever DLL of that name lies there):
#   tools/run_wine.sh [build-dir]
# Builds it first if needed. Korean texts need a font with Hangul: fonts-nanum, and a Korean
# locale lets Wine fall back to it; the script uses ko_KR.UTF-8 when the system has it.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh windows wine
source tools/wine_env.sh
dir=${1:-build/win64}
[ -f "$dir/bin/Vexo_TestApp.exe" ] || tools/build_windows.sh x86_64 "$dir" -- -t Vexo_TestApp
vexo_wine_env "$dir"
if locale -a 2>/dev/null | grep -qi '^ko_KR.utf-\?8$'; then export LC_ALL=ko_KR.UTF-8; fi
cd "$dir/bin"
exec "$VEXO_WINE64" ./Vexo_TestApp.exe
