#!/usr/bin/env bash
# Builds the Windows program for both targets and packs each into a zip file in dist/:
#   tools/package_windows.sh
# dist/Vexo_TestApp-<version>-win32.zip: the 32-bit program, for the controller's 32-bit SDK
# dist/Vexo_TestApp-<version>-win64.zip: the 64-bit program
# Each holds Vexo_TestApp.exe, the simulated ZerkaEcatSdk.DLL and README.txt on replacing the DLL
# with the controller's own.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(Vexo_TestApp VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p dist
for target in i686:win32 x86_64:win64; do
  arch=${target%%:*}
  name=${target##*:}
  dir=build/$name
  tools/build_windows.sh "$arch" "$dir" -- -t Vexo_TestApp -t zerka_ecat_sdk
  if [ ! -f "$dir/bin/Vexo_TestApp.exe" ]; then
    echo "The build has no Vexo_TestApp.exe (the Win32 back end, platform/afx/win32, is missing)" >&2
    exit 1
  fi
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  mkdir "$stage/Vexo_TestApp"
  cp "$dir/bin/Vexo_TestApp.exe" "$dir/bin/ZerkaEcatSdk.DLL" "$stage/Vexo_TestApp/"
  # Windows' own line ends, for Notepad.
  sed 's/$/\r/' tools/windows_package/README.txt >"$stage/Vexo_TestApp/README.txt"
  "$arch-w64-mingw32-strip" "$stage/Vexo_TestApp/Vexo_TestApp.exe" "$stage/Vexo_TestApp/ZerkaEcatSdk.DLL"
  zip_file=$PWD/dist/Vexo_TestApp-$version-$name.zip
  rm -f "$zip_file"
  (cd "$stage" && zip -q -r -X "$zip_file" Vexo_TestApp)
  rm -rf "$stage"
  trap - EXIT
  echo "$zip_file"
done
