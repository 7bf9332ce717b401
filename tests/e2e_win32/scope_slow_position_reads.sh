# Sourced by run_scope_operator.sh --position-reads-time-out: the Windows panel's Scope under Wine
# while every refresh of the panel holds its window thread for a second, because the simulated
# drive never answers an SDO read of 0x6064. Every command is real X input; while the window thread
# waits, what is checked is read from the X server (which windows show) and from the file the
# program wrote, since every message the probe sends the panel waits for that thread too.
# Steps: "03" with the Down keys; the Scope from the window menu; " Servo ON" by Tab from a
# read-only field and Space; the refresh's box tells of the time-out and is answered with Return;
# the target typed and "Absolute Move" clicked (at a work speed lowered beforehand); once the
# Scope's 10 s window lies wholly after the box, "Save CSV..." (Alt+C) and the path typed into the
# system's save dialog; the file holds 10 s of axis 1 with no gap over 50 ms between two valid
# samples, and the move; Escape closes the Scope alone, and Escape then ends the program with 0.
# Uses the caller's app, probe_exe, work, title, target_position, absolute_move, position_1 and
# side_window_support.sh.
source "$(dirname "${BASH_SOURCE[0]}")/../support/scope_csv_check.sh"

# Waits until the program shows a window that $1 (a list of X windows) does not hold, for at most
# $2 s; prints it.
wait_new_window() {
  local deadline=$((SECONDS + $2)) window
  while [ "$SECONDS" -lt "$deadline" ]; do
    window=$(program_windows | grep -vxF -f <(echo "$1") | head -n 1)
    [ -n "$window" ] && echo "$window" && return 0
    sleep 0.05
  done
  return 1
}
# Waits until X window $1 is no longer shown, for at most $2 s.
wait_window_gone() {
  local deadline=$((SECONDS + $2))
  while program_windows | grep -qx "$1"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}
now_ms() { date +%s%3N; }

start_program "$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/slow_position_reads.json"
give_panel_the_keyboard
choose_drive_axis_1

# The Scope from the window menu while the window thread is still free.
pick_from_window_menu Up Return
expect_in "$title" "$position_1" "" 10000 && ok "the Scope opened from the window menu" || {
  finish "Scope operator run with the position reads timing out"
  exit
}

# The work speed down to 1000 counts/s (Axis Config "Write") while the window thread is free, so
# that the move to 40000 lasts 40 s and the Scope's window holds it however late the save comes.
pointer_at point 1010
xdotool key End shift+Home
xdotool type --delay 30 1000
wait_for work_speed 1000 10000 >/dev/null && pointer_at point 1014
wait_for enabled 1 10000 >/dev/null && ok "the work speed 1000 counts/s written"

# " Servo ON" by the keyboard (the Scope may lie over it): a click on the read-only AL state field,
# which changes nothing, then Tab.
pointer_at point 1001
xdotool key Tab
wait_for focus "$servo_on" 5000 && xdotool key space
# The refresh starts with the servo; its first read of 0x6064 times out after a second and says so
# in a box (once: the same failure again goes to the field's tip). Its ticks wait while the box
# is open, so the panel answers the probe at once.
before_box=$(program_windows)
timeout_box="StGetPosition function fail!, ec = 84148224" # 0x05040000, the SDO time-out
wait_for box "$timeout_box" 20000 && ok "a box tells of the time-out: $timeout_box"
box=$(wait_new_window "$before_box" 10) || {
  fail "no box came up on the screen"
  finish "Scope operator run with the position reads timing out"
  exit
}
xdotool windowfocus --sync "$box"
xdotool key Return
wait_window_gone "$box" 20 || fail "Return did not close the box"
blocked_from_ms=$(now_ms)
ok "Return closed the box: from here on each refresh waits a second for 0x6064"

# The move, while the window thread is held: the pointer and the keys wait in its queue and reach
# the fields in order.
pointer_at point "$target_position"
xdotool key End shift+Home
xdotool type --delay 30 40000
pointer_at point "$absolute_move"

# The measurement: the Scope's 10 s window, saved once it lies wholly after the box, so that every
# refresh in it held the window thread.
while [ $(($(now_ms) - blocked_from_ms)) -lt 10500 ]; do sleep 0.2; done
before_dialog=$(program_windows)
pointer_at point_in "$title" "$position_1"
asked_ms=$(now_ms)
xdotool key alt+c
csv=$work/scope.csv
if dialog=$(wait_new_window "$before_dialog" 30); then
  echo "the save dialog showed $(($(now_ms) - asked_ms)) ms after Alt+C"
  # The dialog puts the keyboard into its file name field as it opens; the keys wait in the
  # thread's queue until then.
  xdotool type --delay 20 "Z:${csv//\//\\}"
  xdotool key Return
  # The file is written whole under a temporary name and then renamed: once it has its name it is
  # complete. (The Scope's status line, which says "Saved", is not asked: the probe reads every
  # control of the window, each at a second's wait.)
  deadline=$((SECONDS + 30))
  while [ ! -s "$csv" ] && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
  wait_window_gone "$dialog" 30 || fail "the save dialog did not close"
else
  fail "Alt+C opened no save dialog within 30 s"
fi
check_scope_csv "$csv"

close_all_by_escape "$title" "$position_1"
finish "Scope operator run with the position reads timing out"
