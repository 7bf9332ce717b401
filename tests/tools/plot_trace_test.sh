#!/usr/bin/env bash
# tools/plot_trace.sh on a long trace of two axes (far more than a pipe holds): the asked axis is
# found however deep the file goes, an axis the trace lacks is refused with its reason, and a file
# that is no trace is refused.
#   plot_trace_test.sh <work directory>
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
plot=$here/../../tools/plot_trace.sh
work=$1
command -v gnuplot >/dev/null || {
  echo "skipped: gnuplot is not installed (tools/deps.sh tests)"
  exit 77
}
mkdir -p "$work"
trace=$work/long_trace.csv
{
  echo "time_ms,cycle,axis,control_word,status_word,mode,position_demand,position_actual,velocity_demand,velocity_actual"
  for ((cycle = 0; cycle < 40000; ++cycle)); do
    echo "$cycle,$cycle,1,15,567,1,$cycle,$cycle,1000,1000"
  done
  echo "40000,40000,2,15,567,1,5,5,0,0"
} >"$trace"
failures=0
check() {
  local what=$1 want_status=$2 want_text=$3
  shift 3
  local out status
  out=$("$plot" "$@" 2>&1)
  status=$?
  if [ "$status" -ne "$want_status" ] || ! grep -F -- "$want_text" <<<"$out" >/dev/null; then
    echo "FAIL: $what: status $status (want $want_status), said: $out"
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}
check "the first axis, at the top of the file" 0 "wrote" "$trace" "$work/axis1.png" 1
check "an axis found only in the trace's last row" 0 "wrote" "$trace" "$work/axis2.png" 2
check "an axis the trace lacks" 1 "the trace has no rows of axis 3" "$trace" "$work/axis3.png" 3
echo "not,a,trace" >"$work/not_a_trace.csv"
check "a file that is no trace" 1 "is not a drive trace" "$work/not_a_trace.csv" "$work/x.png"
[ -s "$work/axis1.png" ] && [ -s "$work/axis2.png" ] || {
  echo "FAIL: no PNG written"
  failures=$((failures + 1))
}
exit $((failures > 0))
