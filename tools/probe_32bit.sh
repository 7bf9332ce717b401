#!/usr/bin/env bash
# Can this machine run the 32-bit Windows program? Two tiny 32-bit programs answer:
#   tools/probe_32bit.sh [build-dir]     (default build/win32; the probes are built in <dir>/probe_32bit)
# - a static i386 Linux program: the kernel runs 32-bit programs (some kernels are built or booted
#   without that);
# - a static i686 Windows program under wine, the 32-bit loader (Debian's wine32:i386), in the
#   build's Wine prefix: it must print what it prints, since a loader that cannot run it may
#   still end with status 0.
# Exit 0 when both run; otherwise prints one line saying why and exits 1.
set -uo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/win32}
work=$dir/probe_32bit
mkdir -p "$work"
source tools/wine_env.sh

why() {
  echo "$*"
  exit 1
}

as --32 -o "$work/linux_i386.o" tools/probe_32bit/linux_i386.S 2>"$work/build.log" &&
  ld -m elf_i386 -static -o "$work/linux_i386" "$work/linux_i386.o" 2>>"$work/build.log" ||
  why "the 32-bit Linux probe does not build (binutils for i386): $(head -n1 "$work/build.log")"
out=$("$work/linux_i386" 2>&1) || true
[ "$out" = "i386 runs" ] || why "the kernel does not run 32-bit programs (probe said: '${out:0:80}')"

i686-w64-mingw32-gcc-posix -static -O1 -o "$work/windows_i686.exe" tools/probe_32bit/windows_i686.c \
  2>"$work/build.log" || why "the 32-bit Windows probe does not build: $(head -n1 "$work/build.log")"
wine=/usr/bin/wine
[ -x /usr/lib/wine/wine ] || why "wine32 is not installed (no 32-bit Wine loader /usr/lib/wine/wine)"
vexo_wine_env "$dir" "$wine"
# No display: a console program needs none. The server ends with the probe, so that the tests'
# server starts afresh on their virtual screen.
out=$(DISPLAY= timeout 120 "$wine" "$work/windows_i686.exe" 2>"$work/wine.log" | tr -d '\r')
wineserver -k 2>/dev/null || true
[ "$out" = "i686 runs, pointers of 4 bytes" ] ||
  why "wine does not run 32-bit Windows programs (probe said: '${out:0:80}')"
exit 0
