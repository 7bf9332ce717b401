#!/usr/bin/env bash
# Builds the Windows program for both targets and packs each into a zip file in dist/:
#   tools/package_windows.sh
# dist/Vexo_TestApp-<version>-win32.zip: the 32-bit program, for the controller's 32-bit SDK
# dist/Vexo_TestApp-<version>-win64.zip: the 64-bit program
# Each holds the program twice, so that the simulated library can never shadow a controller's own:
#   Vexo_TestApp/            Vexo_TestApp.exe, vexo-drive.exe and README.txt, and no
#                            ZerkaEcatSdk.DLL: it loads the one of the controller's SDK
#   Vexo_TestApp-simulated/  the same with the simulated ZerkaEcatSdk.DLL beside them
# tools/check_windows_package.sh checks a zip's layout and runs what it holds.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(Vexo_TestApp VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p dist
for target in i686:win32 x86_64:win64; do
  arch=${target%%:*}
  name=${target##*:}
  dir=build/$name
  tools/build_windows.sh "$arch" "$dir" -- -t Vexo_TestApp -t vexo-drive -t zerka_ecat_sdk
  for file in Vexo_TestApp.exe vexo-drive.exe ZerkaEcatSdk.DLL; do
    if [ ! -f "$dir/bin/$file" ]; then
      echo "The build has no $file" >&2
      exit 1
    fi
  done
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  for folder in Vexo_TestApp Vexo_TestApp-simulated; do
    mkdir "$stage/$folder"
    cp "$dir/bin/Vexo_TestApp.exe" "$dir/bin/vexo-drive.exe" "$stage/$folder/"
    # Windows' own line ends, for Notepad.
    sed 's/$/\r/' tools/windows_package/README.txt >"$stage/$folder/README.txt"
  done
  cp "$dir/bin/ZerkaEcatSdk.DLL" "$stage/Vexo_TestApp-simulated/"
  "$arch-w64-mingw32-strip" "$stage"/*/*.exe "$stage/Vexo_TestApp-simulated/ZerkaEcatSdk.DLL"
  zip_file=$PWD/dist/Vexo_TestApp-$version-$name.zip
  rm -f "$zip_file"
  (cd "$stage" && zip -q -r -X "$zip_file" Vexo_TestApp Vexo_TestApp-simulated)
  rm -rf "$stage"
  trap - EXIT
  echo "$zip_file"
done
