# Sourced by run_scope_operator.sh --position-reads-time-out, after the virtual screen and the
# accessibility bus are up: the Scope's sampling while every refresh of the panel holds its window
# thread for a second. Returns the run's status. Uses the caller's ok, fail, window_named, app,
# work, here, app_pid and panel.

source "$here/../support/scope_csv_check.sh"
probe() { /usr/bin/python3 "$here/atspi_probe.py" "$@"; }
# The program's windows on the screen (the panel, the windows beside it, a menu, a box).
program_windows() { xdotool search --onlyvisible --class '^Vexo_TestApp$' 2>/dev/null; }
# Waits until the program shows $1 windows, for at most $2 s.
wait_window_count() {
  local deadline=$((SECONDS + $2))
  while [ "$(program_windows | wc -l)" -ne "$1" ]; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}
# Waits until the X keyboard focus is on window $1, for at most $2 s.
wait_x_focus() {
  local deadline=$((SECONDS + $2))
  while [ "$(xdotool getwindowfocus 2>/dev/null)" != "$1" ]; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}
now_ms() { date +%s%3N; }

# The default topology in real time; the drive never answers an SDO read of 0x6064 (the feedback
# position), so each such read waits for the 1 s time-out.
export ZERKA_SIM_CONFIG=$here/../support/slow_position_reads.json
csv=$work/scope.csv
rm -f "$csv"

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
panel=$(window_named Vexo_TestApp) || {
  fail "the panel never showed"
  return 1
}
ok "the panel shows"
xdotool windowfocus --sync "$panel"
# The axis list has the focus: two steps down from "00" (past "01") reach "03", drive axis 1. The
# axis list is named by what it shows; grep reads the whole dump (no -q), so that the probe never
# writes into a closed pipe.
xdotool key Down Down
chosen=
for _ in $(seq 100); do
  probe dump Vexo_TestApp | grep $'^combo box\t03\t03$' >/dev/null && chosen=1 && break
  sleep 0.1
done
[ -n "$chosen" ] && ok "the axis list shows 03" || {
  fail "the axis list does not show 03 after two Down keys"
  return 1
}

# The Scope from the window menu while the window thread is still free: Alt+Space, and once the
# menu shows, its mnemonic.
xdotool key alt+space
wait_window_count 2 10 || fail "Alt+Space opened no window menu"
xdotool key s
scope=$(window_named Scope) || {
  fail "the Scope never opened from the window menu"
  return 1
}
ok "the Scope opened from the window menu"

# Where the move's fields and buttons are, read while the window thread is free; the Scope beside
# the panel must not lie over them.
eval "$(xdotool getwindowgeometry --shell "$scope" | sed 's/^/scope_/')"
for name in "Work Speed" "Axis Config Write" "Target Position" "Absolute Move"; do
  point=$(probe point Vexo_TestApp "$name") || {
    fail "no \"$name\" on the accessibility bus: $point"
    return 1
  }
  read -r x y <<<"$point"
  if [ "$x" -ge "$scope_X" ] && [ "$x" -lt $((scope_X + scope_WIDTH)) ] &&
    [ "$y" -ge "$scope_Y" ] && [ "$y" -lt $((scope_Y + scope_HEIGHT)) ]; then
    fail "the Scope lies over \"$name\""
  fi
  case $name in
    "Work Speed") speed_at=$point ;;
    "Axis Config Write") write_at=$point ;;
    "Target Position") target_at=$point ;;
    "Absolute Move") move_at=$point ;;
  esac
done
# shellcheck disable=SC2086  # "x y"
click_at() { xdotool mousemove --sync $1 click 1; }

# The work speed down to 1000 counts/s (Axis Config "Write") while the window thread is free, so
# that the move to 40000 lasts 40 s and the Scope's window holds it however late the save comes.
xdotool windowfocus --sync "$panel"
click_at "$speed_at"
xdotool key ctrl+a
xdotool type --delay 30 1000
probe wait Vexo_TestApp "Work Speed" 1000 10000 >/dev/null && click_at "$write_at"
# The Write's click leaves the focus on it: Shift+Tab, one at a time, takes it back to the axis
# list.
for _ in $(seq 40); do
  [ "$(probe has Vexo_TestApp 03 focused)" = 1 ] && break
  xdotool key shift+Tab
done
[ "$(probe has Vexo_TestApp 03 focused)" = 1 ] || fail "Shift+Tab did not reach the axis list"
# From the axis list past the read-only AL state to " Servo ON".
xdotool key Tab Tab space
# The refresh starts with the servo; its first read of 0x6064 times out after a second and says
# so in a box (once: the same failure again goes to the field's tip). The ticks wait while it is
# open, so the bus is read here at once.
timeout_box="StGetPosition function fail!, ec = 84148224" # 0x05040000, the SDO time-out
probe shows "$timeout_box" 20000 || fail "no box told of the time-out of 0x6064"
box=$(program_windows | grep -vx -e "$panel" -e "$scope" | head -n 1)
if [ -n "$box" ]; then
  xdotool windowfocus --sync "$box"
  xdotool key Return
fi
wait_window_count 2 20 || {
  fail "the box did not close on Return"
  return 1
}
blocked_from_ms=$(now_ms)
ok "Return closed the box: from here on each refresh waits a second for 0x6064"

# The move, made while the window thread is held: the clicks and keys wait in the program's queue
# and reach the fields in order.
xdotool windowfocus --sync "$panel"
click_at "$target_at"
xdotool key ctrl+a
xdotool type --delay 30 40000
click_at "$move_at"

# The measurement: the Scope's 10 s window, saved once it lies wholly after the box, so that every
# refresh in it held the window thread.
while [ $(($(now_ms) - blocked_from_ms)) -lt 10500 ]; do sleep 0.2; done
xdotool windowfocus --sync "$scope"
asked_ms=$(now_ms)
xdotool key alt+c
dialog=
for _ in $(seq 600); do
  dialog=$(xdotool search --onlyvisible --name '^Save As$' 2>/dev/null | head -n 1) && [ -n "$dialog" ] && break
  sleep 0.05
done
if [ -z "$dialog" ]; then
  fail "Alt+C opened no save dialog within 30 s"
  return 1
fi
echo "the save dialog showed $(($(now_ms) - asked_ms)) ms after Alt+C"
wait_x_focus "$dialog" 10 || fail "the save dialog does not have the keyboard"
xdotool key ctrl+a
xdotool type --delay 20 "$csv"
xdotool key Return
# The file is flushed to disk before it takes its name.
for _ in $(seq 300); do
  [ -s "$csv" ] && break
  sleep 0.1
done
wait_window_count 2 30 || fail "the save dialog did not close"

check_scope_csv "$csv"

close_side_window_then_panel "^Scope\$" "the Scope"
[ "$failures" -eq 0 ] && echo "all steps passed" || {
  echo "$failures step(s) failed; the program's output:"
  cat "$work/app.log"
}
return $((failures > 0))
