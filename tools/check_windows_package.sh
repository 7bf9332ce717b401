#!/usr/bin/env bash
# Checks a Windows zip made by tools/package_windows.sh as a user meets it, and runs what it holds:
#   tools/check_windows_package.sh dist/Vexo_TestApp-<version>-win32.zip|...-win64.zip
# - Vexo_TestApp/ holds Vexo_TestApp.exe, vexo-drive.exe and README.txt and no DLL at all, so
#   only the controller's own ZerkaEcatSdk.DLL can be loaded;
# - Vexo_TestApp-simulated/ holds the same and the simulated ZerkaEcatSdk.DLL;
# - the programs are of the zip's kind (PE32 for win32, PE32+ for win64);
# - vexo-drive.exe from Vexo_TestApp/ finds no library (exit 3, "DLL Library Load Fail!"), from
#   Vexo_TestApp-simulated/ it switches drive axis 1 on and moves it (under wine for 32 bits, wine64
#   for 64, in the build's Wine prefix).
set -euo pipefail
cd "$(dirname "$0")/.."
zip_file=${1:?usage: tools/check_windows_package.sh <zip>}
case "$zip_file" in
  *-win32.zip) arch=i686 format=pei-i386 loader=/usr/bin/wine build=build/win32 ;;
  *-win64.zip) arch=x86_64 format=pei-x86-64 loader=/usr/lib/wine/wine64 build=build/win64 ;;
  *) echo "not a package of tools/package_windows.sh: $zip_file" >&2; exit 2 ;;
esac
if [ "$arch" = i686 ]; then
  source tools/deps.sh windows wine wine32
else
  source tools/deps.sh windows wine
fi
source tools/wine_env.sh
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip_file" -d "$work"

for folder in Vexo_TestApp Vexo_TestApp-simulated; do
  for file in Vexo_TestApp.exe vexo-drive.exe README.txt; do
    [ -f "$work/$folder/$file" ] || fail "$folder/ has no $file"
  done
  for exe in "$work/$folder"/*.exe; do
    [ -f "$exe" ] || continue
    found=$("$arch-w64-mingw32-objdump" -f "$exe" | sed -n 's/.*file format \(.*\)$/\1/p')
    [ "$found" = "$format" ] || fail "$folder/$(basename "$exe") is $found, not $format"
  done
  grep -qs "Vexo_TestApp-simulated" "$work/$folder/README.txt" ||
    fail "$folder/README.txt does not say which folder to use"
done
dlls=$(find "$work/Vexo_TestApp" -iname '*.dll')
[ -z "$dlls" ] || fail "Vexo_TestApp/ holds a DLL, which would be taken for the controller's: $dlls"
[ -f "$work/Vexo_TestApp-simulated/ZerkaEcatSdk.DLL" ] ||
  fail "Vexo_TestApp-simulated/ has no ZerkaEcatSdk.DLL"
extra=$(cd "$work" && find . -mindepth 1 -maxdepth 1 ! -name Vexo_TestApp ! -name Vexo_TestApp-simulated)
[ -z "$extra" ] || fail "the zip holds more than the two folders: $extra"

vexo_wine_env "$build" "$loader"
# Runs vexo-drive.exe of a folder; its output lands in $out, its status in $status.
run_drive() {
  local folder=$1
  shift
  set +e
  (cd "$work/$folder" && DISPLAY= timeout 120 "$loader" ./vexo-drive.exe "$@") >"$work/out.txt" 2>&1
  status=$?
  set -e
  out=$(tr -d '\r' <"$work/out.txt")
}
run_drive Vexo_TestApp state 1
[ "$status" = 3 ] && grep -q "DLL Library Load Fail!" <<<"$out" &&
  echo "ok: Vexo_TestApp/vexo-drive.exe finds no library (status 3)" ||
  fail "Vexo_TestApp/vexo-drive.exe without a library: status $status, said: $out"
run_drive Vexo_TestApp-simulated run - <<<"servo on 1; move abs 1 20000 --wait; state 1 --json"
[ "$status" = 0 ] && grep -q '20000' <<<"$out" &&
  echo "ok: Vexo_TestApp-simulated/vexo-drive.exe moved drive axis 1 to 20000" ||
  fail "Vexo_TestApp-simulated/vexo-drive.exe: status $status, said: $out"
wineserver -k 2>/dev/null || true
[ "$failures" -eq 0 ] || { echo "$failures package check(s) failed" >&2; exit 1; }
echo "ok: $zip_file"
