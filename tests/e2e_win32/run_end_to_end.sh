#!/usr/bin/env bash
# The Windows program end to end under Wine: starts Vexo_TestApp.exe (the simulated
# ZerkaEcatSdk.DLL beside it), lets panel_robot.exe play the operator from outside, and checks that
# the program ends with status 0 after Escape.
#   run_end_to_end.sh <Vexo_TestApp.exe> <panel_robot.exe> [<screenshot.png>]
# With a screenshot path, the screen is taken (ImageMagick's import) while the panel shows the
# reached target. Needs DISPLAY (a virtual X server) and WINEPREFIX; VEXO_WINE names the loader of the
# program's kind (wine64, /usr/lib/wine/wine64, by default; wine for a 32-bit program).
set -uo pipefail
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

# The program ends by itself after Escape; it gets 30 s before it is stopped as a failure.
app_status=
for _ in $(seq 300); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    wait "$app_pid"
    app_status=$?
    break
  fi
  sleep 0.1
done
if [ -z "$app_status" ]; then
  echo "FAIL: the program did not end after Escape"
  kill "$app_pid" 2>/dev/null
  app_status=124
fi
echo "program output:"; cat "$work/app.log"
echo "robot status $robot_status, program status $app_status"
[ "$robot_status" -eq 0 ] && [ "$app_status" -eq 0 ]
