#!/usr/bin/env bash
# Turns a trace of the simulated six-axis drive (CSV, see README: "The simulated six-axis drive")
# into a PNG: position (demand and actual) and velocity (demand and actual) over time, for one
# axis. Installs gnuplot-nox when it is missing (needs root).
#
#   tools/plot_trace.sh <trace.csv> <out.png> [axis]
#
# axis defaults to the first axis in the trace.
set -euo pipefail

usage() {
  echo "usage: $0 <trace.csv> <out.png> [axis 1-6]" >&2
  exit 2
}

[ $# -ge 2 ] && [ $# -le 3 ] || usage
trace=$1
out=$2
axis=${3:-}

if [ ! -r "$trace" ]; then
  echo "$0: cannot read the trace \"$trace\"" >&2
  exit 1
fi
header=$(head -n 1 "$trace")
expected="time_ms,cycle,axis,control_word,status_word,mode,position_demand,position_actual,velocity_demand,velocity_actual"
if [ "$header" != "$expected" ]; then
  echo "$0: \"$trace\" is not a drive trace (its first line should be: $expected)" >&2
  exit 1
fi
if [ -z "$axis" ]; then
  axis=$(sed -n 2p "$trace" | cut -d, -f3)
fi
if ! [[ "$axis" =~ ^[1-6]$ ]]; then
  echo "$0: axis must be 1 to 6 (got \"$axis\")" >&2
  exit 1
fi
# grep reads to the end (no -q): under pipefail, cut would otherwise die of a closed pipe on a
# long trace and the axis would seem missing.
if ! cut -d, -f3 "$trace" | grep -x "$axis" >/dev/null; then
  echo "$0: the trace has no rows of axis $axis" >&2
  exit 1
fi

if ! command -v gnuplot > /dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "$0: gnuplot is missing. Install it as root: apt-get install --no-install-recommends gnuplot-nox" >&2
    exit 1
  fi
  echo "Installing gnuplot-nox"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=300 update -q || true
  apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends gnuplot-nox
fi

terminal="pngcairo size 1000,700 font 'Sans,10'"
if ! gnuplot -e "set terminal" 2>&1 | grep -q pngcairo; then
  terminal="png size 1000,700"
fi

gnuplot <<GNUPLOT
set terminal $terminal
set output "$out"
set datafile separator ","
set key top left
set grid
set multiplot layout 2,1 title "Simulated six-axis drive, axis $axis"
set ylabel "position (counts)"
plot "$trace" using (\$3 == $axis ? \$1 / 1000 : 1/0):7 every ::1 with lines lw 2 title "demand 0x6062", \
     "" using (\$3 == $axis ? \$1 / 1000 : 1/0):8 every ::1 with lines dt 2 lw 2 title "actual 0x6064"
set xlabel "time (s)"
set ylabel "velocity (counts/s)"
plot "$trace" using (\$3 == $axis ? \$1 / 1000 : 1/0):9 every ::1 with lines lw 2 title "demand 0x606B", \
     "" using (\$3 == $axis ? \$1 / 1000 : 1/0):10 every ::1 with lines dt 2 lw 2 title "actual 0x606C"
unset multiplot
GNUPLOT
echo "wrote $out"
