#!/usr/bin/env bash
# Installs the Debian packages the project needs, where any are missing. Sourced by ./run and ./test.
set -euo pipefail

VEXO_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  fonts-nanum
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev
  libcli11-dev
  # vexo-drive's record --plot and its checked commissioning example draw with gnuplot.
  gnuplot-nox
  # The Windows program: MinGW-w64 (posix threads) for 64 and 32 bits, Wine to run the 64-bit
  # tests (never wine32: 32-bit programs cannot run here), Xvfb and friends for its windows, zip
  # for the packages.
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine64 wine
  xvfb xdotool imagemagick zip
  # The configuration fuzz target: clang with libFuzzer and the sanitizers' runtimes.
  clang-14 libclang-rt-14-dev
)

vexo_install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Run this script as root, or install them first: sudo apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -q || true
  apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
}

vexo_install_missing "${VEXO_PACKAGES[@]}"
