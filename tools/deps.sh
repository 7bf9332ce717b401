#!/usr/bin/env bash
# Installs the Debian packages of the named groups, where any are missing:
#   source tools/deps.sh <group>...     (no group: all of them)
# ./run needs only `panel`; ./test all; the Windows scripts `windows` and, to run programs, `wine`
# (and `wine32` for 32-bit ones).
#   panel    building and showing the Linux panel (and vexo-drive)
#   tests    the Linux tests and benchmarks; gnuplot for vexo-drive's record --plot and its
#            checked commissioning example; the accessibility bus (AT-SPI), a D-Bus session and
#            Python's AT-SPI binding, through which an operator's run reads the panel's windows
#   fuzz     the configuration fuzz target: clang with libFuzzer and the sanitizers' runtimes
#   windows  the Windows programs: MinGW-w64 (posix threads) for 64 and 32 bits, the sources and
#            headers their builds take from Debian, zip and unzip for the packages
#   wine     running the 64-bit Windows programs, and the virtual X screen and X input of their
#            GUI tests
#   wine32   running the 32-bit Windows programs: Debian's wine32, from the i386 architecture
set -euo pipefail

declare -A VEXO_PACKAGE_GROUPS=(
  [panel]="g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libpng-dev fonts-nanum nlohmann-json3-dev libcli11-dev"
  [tests]="libgtest-dev libgmock-dev googletest libbenchmark-dev gnuplot-nox at-spi2-core dbus-daemon libglib2.0-bin python3-pyatspi"
  [fuzz]="clang-14 libclang-rt-14-dev"
  [windows]="cmake ninja-build libstb-dev g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 googletest nlohmann-json3-dev libcli11-dev zip unzip"
  [wine]="wine64 wine xvfb xdotool imagemagick"
  [wine32]="wine32:i386"
)
VEXO_ALL_GROUPS=(panel tests fuzz windows wine wine32)

vexo_need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing: $1" >&2
    echo "Run this script as root, or first: $2" >&2
    exit 1
  fi
}

vexo_install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  vexo_need_root "Debian packages ${missing[*]}" \
    "sudo apt-get install --no-install-recommends ${missing[*]}"
  # Packages of another architecture come only from an architecture that dpkg knows.
  local foreign
  for pkg in "${missing[@]}"; do
    [[ "$pkg" == *:* ]] || continue
    foreign=${pkg##*:}
    if ! dpkg --print-foreign-architectures | grep -qx "$foreign"; then
      echo "Adding the $foreign architecture"
      dpkg --add-architecture "$foreign"
    fi
  done
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -q || true
  apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
}

# Installs what the named groups need.
vexo_need() {
  local group packages=()
  for group in "$@"; do
    [ -n "${VEXO_PACKAGE_GROUPS[$group]+set}" ] || {
      echo "unknown package group '$group' (${VEXO_ALL_GROUPS[*]})" >&2
      exit 2
    }
    # shellcheck disable=SC2206  # the groups are lists of words
    packages+=(${VEXO_PACKAGE_GROUPS[$group]})
  done
  vexo_install_missing "${packages[@]}"
}

if [ $# -gt 0 ]; then
  vexo_need "$@"
else
  vexo_need "${VEXO_ALL_GROUPS[@]}"
fi
