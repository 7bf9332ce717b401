#!/usr/bin/env bash
# The Windows program under Wine with a controller library that shows its errors through user32:
# Vexo_TestApp.exe with the vendor-like library as ZerkaEcatSdk.DLL beside it, the simulated
# library under its other name beside that, and a configuration in which the servo of SDK axis 0
# has no process data, so that switching it on fails at once (-1034) whenever it is asked. box_robot.exe plays the operator; the
# clicks it asks for are real X pointer clicks (xdotool), run here.
#   run_vendor_like_sdk.sh <Vexo_TestApp.exe> <vendor-like DLL> <simulated DLL> <box_robot.exe>
#                          [<screenshot.png>]
# Needs DISPLAY (a virtual X server) and WINEPREFIX. VEXO_WINE names the loader: wine64 (default)
# for the 64-bit program, wine for the 32-bit one.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../program_end.sh"
app=$1
vendor_like=$2
simulated=$3
robot=$4
shot=${5:-}
wine=${VEXO_WINE:-/usr/lib/wine/wine64}
export WINEDEBUG=${WINEDEBUG:--all}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$app" "$work/Vexo_TestApp.exe"
cp "$vendor_like" "$work/ZerkaEcatSdk.DLL"
cp "$simulated" "$work/ZerkaEcatSdk-simulated.DLL"
cat >"$work/zsim.json" <<'JSON'
{
  "slaves": [
    { "type": "io" },
    { "type": "servo", "faults": { "no_buffer": "both" } },
    { "type": "servo" },
    { "type": "six_axis_drive" }
  ]
}
JSON
export ZERKA_SIM_CONFIG="Z:${work//\//\\}\\zsim.json"

(cd "$work" && "$wine" ./Vexo_TestApp.exe) >"$work/app.log" 2>&1 &
app_pid=$!
"$wine" "$robot" "Z:${work//\//\\}" >"$work/robot.log" 2>&1 &
robot_pid=$!

# The robot's clicks: "<x> <y>" in $work/click, done when the file is gone.
while kill -0 "$robot_pid" 2>/dev/null; do
  if [ -f "$work/click" ]; then
    read -r x y <"$work/click"
    if [ -n "$shot" ] && [ ! -f "$shot" ] && grep -q "library's box shows" "$work/robot.log"; then
      import -window root "$shot" && echo "screenshot: $shot"
    fi
    # (No --sync: it waits for the pointer to move, forever when it is there already.)
    xdotool mousemove "$x" "$y" sleep 0.2 click 1
    rm -f "$work/click"
  fi
  sleep 0.05
done
wait "$robot_pid"
robot_status=$?
cat "$work/robot.log"

wait_for_program_end "$app_pid"
app_status=${program_status:-124}
[ -n "$program_status" ] || echo "FAIL: the program did not end after Escape"
echo "program output:"; cat "$work/app.log"
echo "robot status $robot_status, program status $app_status"
[ "$robot_status" -eq 0 ] && [ "$app_status" -eq 0 ]
