#!/usr/bin/env bash
# An operator's hands on the Linux panel and its Drive Diagnosis on a virtual X screen, with a
# following error injected on drive axis 1: every command is real X input (xdotool's keys and
# pointer); everything checked is read as a screen reader reads it, from the accessibility bus
# (AT-SPI, tests/panel_qt/atspi_probe.py), which never acts.
#   run_diagnosis_operator.sh <Vexo_TestApp> <work directory> <display> [<screenshot.png>]
# Runs in a D-Bus session of its own (dbus-run-session) with the accessibility bus's launcher,
# which a screen reader would find enabled, on a virtual screen of its own at <display>
# (tools/xvfb_fixture.sh), and ends all of them afterwards. Exits 77 (skipped) when Xvfb, xdotool,
# the D-Bus session tools, the accessibility bus or Python's AT-SPI binding are missing.
# Steps: the axis list takes "03" (drive axis 1) with the arrow keys; " Servo ON" with Space until
# the panel's status word says operation enabled; -5 typed into "Home S-Speed" and the Home Config
# "Write" give a box naming the field and its range, and the Home Config "Read" shows the drive's
# value unchanged; the window menu opens with Alt+Space and "Drive
# Diagnosis..." is picked with its mnemonic; its "Fault Reset" is disabled, the reason beside it,
# while the axis is healthy; the fault comes: the window's fields say 0x8611 and
# "following error", its history holds the fault; "Fault Reset" is clicked with the pointer and
# says "fault reset"; " Servo ON" in the panel, clicked with the pointer, brings the power state
# back to "Operation enabled"; Escape closes the window alone, and Escape then ends the panel with
# status 0.
set -uo pipefail
app=$1
work=$2
display=$3
shot=${4:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/side_window_end.sh"
launcher=/usr/libexec/at-spi-bus-launcher
python=/usr/bin/python3
for tool in Xvfb xdotool dbus-run-session gdbus "$launcher"; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool is not installed (tools/deps.sh wine tests)"
    exit 77
  }
done
"$python" -c "import pyatspi" 2>/dev/null || {
  echo "skipped: Python's AT-SPI binding (python3-pyatspi) is not installed (tools/deps.sh tests)"
  exit 77
}
# The whole run in a session bus of its own, so that the accessibility bus is this run's alone.
if [ -z "${VEXO_OWN_SESSION:-}" ]; then
  VEXO_OWN_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

mkdir -p "$work"
export DISPLAY=$display QT_QPA_PLATFORM=xcb
probe() { "$python" "$here/atspi_probe.py" "$@"; }
failures=0
ok() { echo "ok: $*"; }
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Waits until the object named $2 in window $1 shows $3; the probe says how long it took.
expect_text() {
  probe wait "$1" "$2" "$3" "${4:-10000}" || fail "\"$2\" in \"$1\" never showed \"$3\""
}
pointer_click() {
  local where
  where=$(probe point "$@") || {
    fail "no \"$2\" in \"$1\" on the accessibility bus: $where"
    return 1
  }
  # shellcheck disable=SC2086  # "x y"
  xdotool mousemove --sync $where click 1
}

app_pid=
bus_pid=
xvfb_started=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  [ -n "$xvfb_started" ] && "$here/../../tools/xvfb_fixture.sh" stop "$display"
}
trap cleanup EXIT
"$here/../../tools/xvfb_fixture.sh" start "$display" || exit 1
xvfb_started=1

# The accessibility bus, switched on as a screen reader switches it on.
"$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
bus_pid=$!
for _ in $(seq 50); do
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.1
done
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" >/dev/null || {
  echo "skipped: the accessibility bus did not start (see $work/atspi.log)"
  exit 77
}

# The default topology, drive axis 1 faulting with a following error 40 s after the device loaded
# (the steps before it take their time: each look at the accessibility bus starts Python).
cat >"$work/faults.json" <<'EOF'
{
  "slaves": [
    { "type": "io" }, { "type": "servo" }, { "type": "servo" },
    { "type": "six_axis_drive",
      "drive": { "faults": [ { "axis": 1, "cycle": 40000, "code": "0x8611" } ] } }
  ]
}
EOF
export ZERKA_SIM_CONFIG=$work/faults.json

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
panel=
for _ in $(seq 100); do
  panel=$(xdotool search --onlyvisible --name '^Vexo_TestApp$' 2>/dev/null | head -n 1) && break
  sleep 0.1
done
[ -n "$panel" ] || {
  fail "the panel never showed"
  exit 1
}
ok "the panel shows"
xdotool windowfocus --sync "$panel"
sleep 0.5
# The axis list has the focus: two steps down from "00" (past "01") reach "03", drive axis 1.
xdotool key Down Down
# The axis list is named by what it shows. grep reads the whole dump (no -q), so the probe never
# writes into a closed pipe.
for _ in $(seq 50); do
  probe dump Vexo_TestApp | grep $'^combo box\t03\t03$' >/dev/null && break
  sleep 0.1
done
probe dump Vexo_TestApp | grep $'^combo box\t03\t03$' >/dev/null && ok "the axis list shows 03" || {
  fail "the axis list does not show 03 after two Down keys"
  exit 1
}
xdotool key Tab Tab space # " Servo ON", past the read-only AL state
expect_text Vexo_TestApp "Motion Flag Word" 0x0237 10000

# A negative "Home S-Speed" and the Home Config "Write": the data exchange refuses it in a box that
# names the field and its range, and the drive keeps its value (the Home Config "Read" shows it).
field_text() { probe dump Vexo_TestApp | awk -F'\t' -v name="$1" '$1 == "text" && $2 == name { print $3; exit }'; }
zero_speed=$(field_text "Home S-Speed")
# From " Servo ON" with Tab to the field, counted, so that Shift+Tab comes back as many times.
tabs=0
while [ "$(probe has Vexo_TestApp "Home S-Speed" focused)" != 1 ] && [ "$tabs" -lt 40 ]; do
  xdotool key Tab
  tabs=$((tabs + 1))
  sleep 0.05
done
xdotool key ctrl+a
xdotool type --delay 30 -- -5
pointer_click Vexo_TestApp "Home Config Write"
box_says() {
  "$python" - "$1" <<'PY'
import sys
import pyatspi
for application in pyatspi.Registry.getDesktop(0):
    if application is None or application.name != "Vexo_TestApp":
        continue
    for window in application:
        stack = [window]
        while stack:
            accessible = stack.pop()
            if accessible is None:
                continue
            if sys.argv[1] in accessible.name:
                sys.exit(0)
            stack.extend(accessible)
sys.exit(1)
PY
}
for _ in $(seq 50); do
  box_says "Home S-Speed: -5 is outside 0 to 2147483647." && break
  sleep 0.1
done
box_says "Home S-Speed: -5 is outside 0 to 2147483647." &&
  ok "a box says: Home S-Speed: -5 is outside 0 to 2147483647." ||
  fail "no box named the field and its range for -5 in \"Home S-Speed\""
xdotool key Return
# No window manager gives the panel back its activation once the box has gone.
xdotool windowfocus --sync "$panel"
sleep 0.3
[ "$(probe has Vexo_TestApp "Home S-Speed" focused)" = 1 ] && ok "the focus is back on \"Home S-Speed\"" ||
  fail "the focus is not back on \"Home S-Speed\""
pointer_click Vexo_TestApp "Home Config Read"
expect_text Vexo_TestApp "Home S-Speed" "$zero_speed" 5000
[ "$(field_text "Home S-Speed")" = "$zero_speed" ] && ok "the drive kept its zero-search speed $zero_speed" ||
  fail "the drive's zero-search speed is $(field_text "Home S-Speed"), not $zero_speed"
# Back to " Servo ON", as many Shift+Tabs from the field as there were Tabs.
pointer_click Vexo_TestApp "Home S-Speed"
for _ in $(seq "$tabs"); do xdotool key shift+Tab; done
sleep 0.2
[ "$(probe has Vexo_TestApp "Servo ON" focused)" = 1 ] || fail "the focus did not come back to \" Servo ON\""

xdotool key alt+space
sleep 0.7
xdotool key d
expect_text "Drive Diagnosis" Axis "drive axis 1" 10000
ok "Drive Diagnosis opened from the window menu for the panel's axis"
expect_text "Drive Diagnosis" "Power state" "Operation enabled" 5000
# A healthy axis takes no Fault Reset: the button is disabled, the reason stands beside it.
[ "$(probe has "Drive Diagnosis" "Fault Reset" enabled)" = 0 ] &&
  ok "\"Fault Reset\" is disabled in operation enabled" ||
  fail "\"Fault Reset\" is enabled in operation enabled"
probe dump "Drive Diagnosis" | grep $'^label\taxis 1 is not in fault (Operation enabled)' >/dev/null &&
  ok "beside it: axis 1 is not in fault (Operation enabled)" ||
  fail "no reason beside \"Fault Reset\" in operation enabled"

# The injected following error.
expect_text "Drive Diagnosis" "Error code" 0x8611 45000
expect_text "Drive Diagnosis" Meaning "following error" 2000
expect_text "Drive Diagnosis" "Power state" Fault 2000
expect_text "Drive Diagnosis" History "axis 1  fault rose  status word 0x0218  error code 0x8611 following error" 2000
if [ -n "$shot" ]; then
  sleep 0.5
  import -window root "$work/screen.png" && convert "$work/screen.png" -trim "$shot" &&
    echo "screenshot: $shot"
fi

for _ in $(seq 50); do
  [ "$(probe has "Drive Diagnosis" "Fault Reset" enabled)" = 1 ] && break
  sleep 0.1
done
[ "$(probe has "Drive Diagnosis" "Fault Reset" enabled)" = 1 ] && ok "\"Fault Reset\" is enabled in fault" ||
  fail "\"Fault Reset\" stayed disabled in fault"
pointer_click "Drive Diagnosis" "Fault Reset"
# The outcome stands in a label of its own, named by what it says.
for _ in $(seq 50); do
  outcome=$(probe dump "Drive Diagnosis" | awk -F'\t' '$1 == "label" && $2 ~ /fault reset/ { print $2 }')
  [ -n "$outcome" ] && break
  sleep 0.1
done
[ -n "$outcome" ] && ok "Fault Reset says: $outcome" || fail "Fault Reset said nothing readable"
expect_text "Drive Diagnosis" History "fault cleared" 5000

# The panel's refresh unticks " Servo ON" once the axis has left operation enabled.
for _ in $(seq 50); do
  [ "$(probe has Vexo_TestApp "Servo ON" checked)" = 0 ] && break
  sleep 0.1
done
[ "$(probe has Vexo_TestApp "Servo ON" checked)" = 0 ] && ok "\" Servo ON\" is unticked after the fault" ||
  fail "\" Servo ON\" stayed ticked after the fault"
# Back in the panel (the window beside it covers the check box here, where no window manager
# places windows), the focus is where the operator left it: on " Servo ON".
xdotool windowfocus --sync "$panel"
sleep 0.3
[ "$(probe has Vexo_TestApp "Servo ON" focused)" = 1 ] && ok "back in the panel, \" Servo ON\" has the focus" ||
  fail "back in the panel, the focus is not on \" Servo ON\""
xdotool key space
expect_text "Drive Diagnosis" "Power state" "Operation enabled" 10000
expect_text Vexo_TestApp "Motion Flag Word" 0x0237 5000

close_side_window_then_panel '^Drive Diagnosis' "Drive Diagnosis"
[ "$failures" -eq 0 ] && echo "all steps passed" || {
  echo "$failures step(s) failed; the program's output:"
  cat "$work/app.log"
}
exit $((failures > 0))
