# Sourced by the operator's runs of Drive Diagnosis beside the Linux panel: their session and the
# operator's first steps. The caller sets app (the program), work (a folder for the run's files)
# and display (the virtual screen, e.g. :93) before sourcing it, with the script's own arguments
# still in "$@".
# The run then goes on in a D-Bus session of its own (dbus-run-session) with the accessibility bus's
# launcher, which a screen reader would find enabled, on a virtual screen of its own at $display
# (tools/xvfb_fixture.sh); all of them end with the run. It exits 77 (skipped) when Xvfb, xdotool,
# the D-Bus session tools, the accessibility bus or Python's AT-SPI binding are missing.
# Every command is real X input (xdotool's keys and pointer); everything checked is read as a
# screen reader reads it, from the accessibility bus (atspi_probe.py), which never acts.
session_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$session_here/side_window_end.sh"
source "$session_here/accessibility_bus.sh"
python=/usr/bin/python3
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool is not installed (tools/deps.sh wine tests)"
    exit 77
  }
done
require_accessibility_bus
# The whole run in a session bus of its own, so that the accessibility bus is this run's alone.
if [ -z "${VEXO_OWN_SESSION:-}" ]; then
  VEXO_OWN_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

mkdir -p "$work"
export DISPLAY=$display QT_QPA_PLATFORM=xcb
probe() { "$python" "$session_here/atspi_probe.py" "$@"; }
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
# The whole text of the panel's field named $1.
field_text() {
  probe dump Vexo_TestApp | awk -F'\t' -v name="$1" '$1 == "text" && $2 == name { print $3; exit }'
}
# Whether any object of the program's windows (a message box's text among them) says $1.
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
# Tab from where the focus is until the panel's control named $1 has it, at most 40 keys; the
# count is left in tabs, so that as many Shift+Tabs come back.
tab_to() {
  tabs=0
  while [ "$(probe has Vexo_TestApp "$1" focused)" != 1 ] && [ "$tabs" -lt 40 ]; do
    xdotool key Tab
    tabs=$((tabs + 1))
  done
  [ "$(probe has Vexo_TestApp "$1" focused)" = 1 ] || {
    fail "Tab never reached \"$1\""
    return 1
  }
}

app_pid=
bus_pid=
xvfb_started=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  [ -n "$xvfb_started" ] && "$session_here/../../tools/xvfb_fixture.sh" stop "$display"
}
trap cleanup EXIT
"$session_here/../../tools/xvfb_fixture.sh" start "$display" || exit 1
xvfb_started=1

start_accessibility_bus "$work/atspi.log"

# Starts the program (with ZERKA_SIM_CONFIG as the caller left it), waits for the panel's window
# (its X window in panel), chooses "03" (drive axis 1) with the arrow keys and switches the servo
# on with Space on " Servo ON" until the panel's status word says operation enabled. The focus is
# then on " Servo ON".
start_panel_on_drive_axis_1() {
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
  # The axis list has the focus: two steps down from "00" (past "01") reach "03", drive axis 1.
  # X hands the keys over after the focus that --sync waited for.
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
}

# Opens Drive Diagnosis from the panel's window menu (Alt+Space, then its mnemonic once the menu
# is up) and waits until the window shows. The menu is not on the accessibility bus: on the screen
# it is one more shown window of the program's class.
open_drive_diagnosis() {
  local before
  shown() { xdotool search --onlyvisible --class '^Vexo_TestApp$' 2>/dev/null | wc -l; }
  before=$(shown)
  xdotool key alt+space
  for _ in $(seq 100); do
    [ "$(shown)" -gt "$before" ] && break
    sleep 0.05
  done
  [ "$(shown)" -gt "$before" ] || echo "the window menu did not show within 5 s; its key is pressed all the same"
  xdotool key d
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Drive Diagnosis' >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "Drive Diagnosis did not open from the window menu"
  return 1
}

# Ends the run: its outcome, and the program's output when a step failed.
finish_run() {
  [ "$failures" -eq 0 ] && echo "all steps passed" || {
    echo "$failures step(s) failed; the program's output:"
    cat "$work/app.log"
  }
  exit $((failures > 0))
}
