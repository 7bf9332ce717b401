#!/usr/bin/env bash
# Checks what a Windows build produced, with objdump, on the build machine (nothing runs):
#   tools/check_windows_binaries.sh x86_64|i686 [build-dir]
# - the program and the simulated SDK library are PE32 (i686) or PE32+ (x86_64);
# - they import system DLLs only (the runtime is linked in, nothing else has to lie beside them);
# - the program exports nothing (a library shows its boxes through user32, not the program);
# - the library exports exactly the entry points its facade marks, by undecorated names, each an
#   SDK entry point of the program's table or a zsim_ host function, nothing of the runtime;
# - on i686, the library built with the other calling convention (bin/other_callconv) exports the
#   same names, and its entry points remove their arguments (stdcall: "ret $n") or leave them
#   (cdecl: "ret") as their convention says.
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:?usage: tools/check_windows_binaries.sh x86_64|i686 [build-dir]}
case "$arch" in
  x86_64) format=pei-x86-64; dir=${2:-build/win64} ;;
  i686) format=pei-i386; dir=${2:-build/win32} ;;
  *) echo "unknown target '$arch'" >&2; exit 2 ;;
esac
objdump=$arch-w64-mingw32-objdump
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# DLLs that every Windows has in its system folder.
system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|winmm|msvcrt|advapi32|shell32|ole32|oleaut32|uxtheme|version|ntdll|ws2_32|shlwapi|imm32|api-ms-win-.*)\.dll$'

check_binary() {
  local file=$1
  [ -f "$file" ] || { fail "$file is missing"; return; }
  local found
  found=$("$objdump" -f "$file" | sed -n 's/.*file format \(.*\)$/\1/p')
  [ "$found" = "$format" ] || fail "$file is $found, not $format"
  local dll
  while read -r dll; do
    echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system_dlls" || fail "$file imports $dll"
  done < <("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
  echo "ok: $file ($found; imports $("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '\n' ' '))"
}

exports_of() {
  "$objdump" -p "$1" |
    awk '/^\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^[ \t]*\[/ {print $NF; next} {on=0}' | sort
}

# What the facade marks for export, by name.
marked=$(grep -hoE '^ZSIM_(SDK_)?EXPORT [^(]*[ *]([A-Za-z_0-9]+)\(' sim/facade/*.cpp |
  sed -E 's/.*[ *]([A-Za-z_0-9]+)\($/\1/' | sort)
table=$(sed -nE 's/^VEXO_SDK_(CALLED|RESOLVED)\(([A-Za-z_0-9]+)\)$/\2/p' sdk/sdk_entry_points.inc | sort)

check_exports() {
  local dll=$1 exported
  exported=$(exports_of "$dll")
  [ -n "$exported" ] || { fail "$dll exports nothing"; return; }
  [ "$exported" = "$marked" ] ||
    fail "$dll exports differ from the facade's: $(diff <(echo "$exported") <(echo "$marked") | grep '^[<>]' | tr '\n' ' ')"
  local name
  for name in $exported; do
    case "$name" in
      zsim_*) ;;
      *) grep -qx "$name" <<<"$table" || fail "$dll exports $name, which is no SDK entry point" ;;
    esac
  done
  echo "ok: $dll exports $(wc -l <<<"$exported") names: the facade's, undecorated"
}

# Does entry point ecNet_SetAlState (three 32-bit arguments) remove them itself?
pops_arguments() {
  "$objdump" -d "$1" | awk '/^[0-9a-f]+ <_ecNet_SetAlState(@12)?>:/ {on=1; next} /^$/ {on=0} on' |
    grep -E 'ret +\$0xc' >/dev/null
}

if [ -f "$dir/bin/Vexo_TestApp.exe" ]; then
  check_binary "$dir/bin/Vexo_TestApp.exe"
  # A library shows its boxes through user32, so the program exports nothing (no MessageBoxA of
  # its own that would shadow the system's, no table of symbols to bind at start-up).
  program_exports=$(exports_of "$dir/bin/Vexo_TestApp.exe")
  [ -z "$program_exports" ] && echo "ok: $dir/bin/Vexo_TestApp.exe exports nothing" ||
    fail "$dir/bin/Vexo_TestApp.exe exports $(wc -l <<<"$program_exports") names, MessageBoxA: $(grep -cx MessageBoxA <<<"$program_exports")"
fi
check_binary "$dir/bin/ZerkaEcatSdk.DLL"
check_exports "$dir/bin/ZerkaEcatSdk.DLL"
if [ "$arch" = i686 ]; then
  other=$dir/bin/other_callconv/ZerkaEcatSdk.DLL
  check_binary "$other"
  check_exports "$other"
  convention=$(sed -n 's/^VEXO_SDK_CALLCONV:[^=]*=//p' "$dir/CMakeCache.txt")
  for dll in "$dir/bin/ZerkaEcatSdk.DLL" "$other"; do
    if pops_arguments "$dll"; then seen=stdcall; else seen=cdecl; fi
    expected=$convention
    if [ "$dll" = "$other" ]; then
      [ "$convention" = cdecl ] && expected=stdcall || expected=cdecl
    fi
    [ "$seen" = "$expected" ] && echo "ok: $dll entry points are $seen" ||
      fail "$dll entry points are $seen, not $expected"
  done
fi
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
