#!/usr/bin/env bash
# The Windows program end to end under Wine: starts Vexo_TestApp.exe (the simulated
# ZerkaEcatSdk.DLL beside it), lets panel_robot.exe play the operator from outside, and checks that
# the program ends with status 0 after Escape.
#   run_end_to_end.sh <Vexo_TestApp.exe> <panel_robot.exe> [<screenshot.png>]
# With a screenshot path, the screen is taken (ImageMagick's import) while the panel shows the
# reached target. Needs DISPLAY (a virtual X server) and WINEPREFIX; VEXO_WINE names the loader of the
# program's kind (wine64, /usr/lib/wine/wine64, by default; wine for a 32-bit program).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/program_end.sh"
app=$1
robot=$2
shot=${3:-}
wine=${VEXO_WINE:-/usr/lib/wine/wine64}
export WINEDEBUG=${WINEDEBUG:--all}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$(dirname "$app")"
"$wine" "./$(basename "$app")" >"$work/app.log" 2>&1 &
app_pid=$!

hold_args=()
if [ -n "$shot" ]; then hold_args=(--hold hold); fi
(cd "$work" && "$wine" "$robot" 5000 "${hold_args[@]}") >"$work/robot.log" 2>&1 &
robot_pid=$!

if [ -n "$shot" ]; then
  for _ in $(seq 600); do
    [ -f "$work/hold.reached" ] && break
    kill -0 "$robot_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -f "$work/hold.reached" ]; then
    sleep 0.5  # one more refresh of the fields
    import -window root "$shot" && echo "screenshot: $shot"
  fi
  touch "$work/hold"
fi

wait "$robot_pid"
robot_status=$?
cat "$work/robot.log"

wait_for_program_end "$app_pid"
app_status=${program_status:-124}
[ -n "$program_status" ] || echo "FAIL: the program did not end after Escape"
echo "program output:"; cat "$work/app.log"
echo "robot status $robot_status, program status $app_status"
[ "$robot_status" -eq 0 ] && [ "$app_status" -eq 0 ]
