#!/usr/bin/env bash
# A virtual X screen for the Windows GUI tests under Wine, as a CTest fixture:
#   tools/xvfb_fixture.sh start :96   starts Xvfb on that display unless one already serves it
#   tools/xvfb_fixture.sh stop :96    ends the Xvfb this script started there (no other)
# Xvfb's output goes to a log file, never to the test's, so CTest does not wait for it.
set -euo pipefail
action=$1
display=${2:-:96}
number=${display#:}
state=${TMPDIR:-/tmp}/vexo-xvfb-$number.pid
socket=/tmp/.X11-unix/X$number

case "$action" in
  start)
    if [ -S "$socket" ]; then
      echo "display $display is already served"
      exit 0
    fi
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"${state%.pid}.log" 2>&1 </dev/null &
    echo $! >"$state"
    for _ in $(seq 100); do
      [ -S "$socket" ] && exit 0
      sleep 0.1
    done
    echo "Xvfb did not come up on $display (see ${state%.pid}.log)" >&2
    exit 1
    ;;
  stop)
    if [ -f "$state" ]; then
      kill "$(cat "$state")" 2>/dev/null || true
      rm -f "$state"
    fi
    ;;
  *)
    echo "usage: $0 start|stop :N" >&2
    exit 2
    ;;
esac
