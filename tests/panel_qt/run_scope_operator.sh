#!/usr/bin/env bash
# An operator's hands on the Linux panel and its Scope on a virtual X screen: every command is
# real X input (xdotool's keys) to the program's windows; what is checked is read from the screen
# and from the file the program wrote.
#   run_scope_operator.sh [--position-reads-time-out] <Vexo_TestApp> <work directory> [<display>]
# Runs on DISPLAY (a virtual X server without a window manager), or on a virtual screen of its own
# at <display> (tools/xvfb_fixture.sh), which it ends afterwards. Exits 77 (skipped) when Xvfb,
# xdotool or ImageMagick are missing. Steps: the axis list takes drive
# axis 1 ("03") with the arrow keys; " Servo ON" with Space; a target four seconds away typed and "Absolute Move"
# pressed; during the move the window menu opens with Alt+Space and "Scope..." is picked with its
# mnemonic; the Scope's traces show in the axis's colour in both plot areas; "Save PNG..." (its
# mnemonic Alt+N) writes the file typed into the save dialog, which holds the same colour; Escape
# closes the Scope alone, and Escape then ends the panel with status 0.
# With --position-reads-time-out the simulated drive never answers an SDO read of 0x6064, so that
# each of the panel's refreshes holds its window thread for the 1 s time-out, and the run reads the
# panel as a screen reader does (in a D-Bus session of its own, tests/panel_qt/atspi_probe.py; it
# is skipped where the accessibility bus is missing). Steps: "03" with the arrow keys; the Scope
# from the window menu; the work speed lowered and written; " Servo ON" with Space; the refresh's
# box tells of the time-out and is answered with Return; from then on every refresh waits a
# second: the target typed and "Absolute Move" clicked; once the Scope's 10 s window lies wholly after the box, "Save CSV..." (Alt+C) and
# the path typed into the save dialog; the file holds 10 s of axis 1 with no gap over 50 ms between
# two valid samples, and the move; Escape closes the Scope, then the panel, which ends with 0.
set -uo pipefail
slow_position_reads=
if [ "${1:-}" = --position-reads-time-out ]; then
  slow_position_reads=1
  shift
fi
app=$1
work=$2
own_display=${3:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$work"
for tool in Xvfb xdotool convert import identify; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool is not installed (tools/deps.sh wine)"
    exit 77
  }
done
if [ -n "$slow_position_reads" ]; then
  source "$here/accessibility_bus.sh"
  require_accessibility_bus
  # The whole run in a session bus of its own, so that the accessibility bus is this run's alone.
  if [ -z "${VEXO_OWN_SESSION:-}" ]; then
    VEXO_OWN_SESSION=1 exec dbus-run-session -- "$0" --position-reads-time-out "$@"
  fi
fi
source "$here/side_window_end.sh"
fixture="$here/../../tools/xvfb_fixture.sh"
if [ -n "$own_display" ]; then
  "$fixture" start "$own_display" || exit 1
  export DISPLAY=$own_display
fi
export QT_QPA_PLATFORM=xcb
readonly axis_color="#0A72B2"  # drive axis 1's colour: RGB(10, 114, 178)
failures=0
ok() { echo "ok: $*"; }
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

app_pid=
bus_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  [ -n "$own_display" ] && "$fixture" stop "$own_display"
}
trap cleanup EXIT

window_named() {
  local name=$1 id
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null); do
      echo "$id"
      return 0
    done
    sleep 0.1
  done
  return 1
}
# Columns of the screenshot region (x, y, w, h) that hold a pixel of the axis colour.
colour_columns() {
  convert "$1" -crop "$4x$5+$2+$3" +repage txt:- |
    awk -v c="$axis_color" 'index($0, c) { split($1, p, ","); seen[p[1]] = 1 } END { print length(seen) }'
}
geometry_of() { xdotool getwindowgeometry --shell "$1"; }

if [ -n "$slow_position_reads" ]; then
  start_accessibility_bus "$work/atspi.log"
  source "$here/scope_slow_position_reads.sh"
  exit
fi

rm -f "$work/scope.png"
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
panel=$(window_named Vexo_TestApp) || {
  fail "the panel never showed"
  exit 1
}
ok "the panel shows"
xdotool windowfocus --sync "$panel"
sleep 0.5
# The axis list has the focus: two steps down from "00" (past "01") reach "03", drive axis 1.
xdotool key Down Down
sleep 0.3
xdotool key Tab Tab space  # " Servo ON", past the read-only AL state
sleep 1
# To the target position (past the status fields and the axis settings), then Absolute Move.
xdotool key --delay 30 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool key ctrl+a
xdotool type --delay 30 40000
xdotool key --delay 30 Tab Tab space
sleep 0.3

# The window menu is one more shown window of the program's class: its key waits for it.
shown() { xdotool search --onlyvisible --class '^Vexo_TestApp$' 2>/dev/null | wc -l; }
before=$(shown)
xdotool key alt+space
for _ in $(seq 100); do
  [ "$(shown)" -gt "$before" ] && break
  sleep 0.05
done
xdotool key s
scope=$(window_named Scope) || {
  fail "the Scope never opened from the window menu"
  exit 1
}
ok "the Scope opened from the window menu during the move"
# The screen is taken again, within 15 s, until the traces span their columns: how soon they do
# depends on how fast a busy machine draws.
eval "$(geometry_of "$scope")"
# The plots lie below the controls: the upper and the lower half of what is left.
controls=$((HEIGHT * 66 / 330))
half=$(((HEIGHT - controls) / 2))
for _ in $(seq 30); do
  sleep 0.5
  import -window root "$work/screen.png"
  upper=$(colour_columns "$work/screen.png" "$X" $((Y + controls + 20)) "$WIDTH" $((half - 20)))
  lower=$(colour_columns "$work/screen.png" "$X" $((Y + controls + half + 20)) "$WIDTH" $((half - 30)))
  [ "$upper" -ge 100 ] && [ "$lower" -ge 100 ] && break
done
if [ "$upper" -ge 100 ] && [ "$lower" -ge 100 ]; then
  ok "axis 1's colour over $upper columns of the position plot and $lower of the velocity plot"
else
  fail "axis 1's colour over $upper and $lower columns of the plots (100 each expected)"
fi

xdotool windowfocus --sync "$scope"
xdotool key alt+n
dialog=$(window_named "Save As") || fail "no save dialog"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "$work/scope.png"
xdotool key Return
# The file is flushed to disk before it takes its name: on a busy disk that takes a moment.
for _ in $(seq 100); do
  [ -s "$work/scope.png" ] && break
  sleep 0.1
done
sleep 0.3
if [ -s "$work/scope.png" ]; then
  saved=$(identify -format "%wx%h" "$work/scope.png")
  columns=$(convert "$work/scope.png" txt:- | awk -v c="$axis_color" \
    'index($0, c) { split($1, p, ","); seen[p[1]] = 1 } END { print length(seen) }')
  if [ "$columns" -ge 100 ]; then
    ok "Save PNG wrote $saved pixels with axis 1's traces over $columns columns"
  else
    fail "the saved PNG ($saved) shows axis 1's colour over $columns columns only"
  fi
else
  fail "Save PNG wrote nothing"
fi

close_side_window_then_panel "^Scope\$" "the Scope"
[ "$failures" -eq 0 ] && echo "all steps passed" || echo "$failures step(s) failed"
exit $((failures > 0))
