#!/usr/bin/env bash
# An operator's hands on the Windows panel under Wine on a healthy drive axis 1: a value outside
# its object's range refused by the panel, and Drive Diagnosis's "Fault Reset" pressed during a
# velocity move. Every command is real X input (xdotool's keys and pointer) on the virtual
# screen; panel_probe.exe only reads the windows' standard controls (WM_GETTEXT).
#   run_diagnosis_velocity_operator.sh <Vexo_TestApp.exe> <panel_probe.exe> [<screenshot.png>]
# Needs DISPLAY (a virtual X server), WINEPREFIX and VEXO_WINE, the loader of the program's kind.
# With a screenshot path the screen is taken after the press, the axis still running.
# Steps: "03" (drive axis 1) in the axis list; " Servo ON" clicked until operation enabled; -5
# typed into "Home S-Speed" and the Home Config "Write" give a box naming the field and its range,
# Return closes it, the focus is back in the field, and the Home Config "Read" shows the drive's
# value unchanged; 100 typed into "Target Velocity", the Axis Config "Write" and "Velocity Move"
# until F-Position runs; Alt+Space and "d" open Drive Diagnosis: "Fault Reset" disabled with
# "axis 1 is not in fault (Operation enabled)" beside it; the pointer clicks it: F-Position goes
# on rising, the power state stays "Operation enabled", the history holds no fault; back in the
# panel, Tab to "Stop" and Space until both velocities are 0 and F-Position stands; Escape closes
# the window alone, and Escape then ends the program with 0.
set -uo pipefail
app=$1
probe_exe=$2
shot=${3:-}
source "$(dirname "${BASH_SOURCE[0]}")/side_window_support.sh"
readonly title="Drive Diagnosis"
readonly axis=1200 power_state=1201 fault_reset=1208 reset_outcome=1209 history=1210
readonly write_axis_config=1014 stop=1016 target_velocity=1018 velocity_move=1019
readonly home_s_speed=1024 read_home_config=1026 write_home_config=1027
# 100 counts/s: the simulated axis, 50,000 counts from its positive limit switch, runs for longer
# than the test's time-out may take, however loaded the machine.
readonly velocity=100 reason="axis 1 is not in fault (Operation enabled)"

# Clicks into a panel field, selects its text (Wine's edit has no Ctrl+A) and types over it, then
# waits until the field shows what was typed (its state key $1).
type_into() {
  pointer_at point "$2" || return 1
  xdotool key End shift+Home
  xdotool type --delay 50 -- "$3"
  wait_for "$1" "$3" 5000
}
# The panel's F-Position as a number, or nothing while it shows none.
position() {
  local text
  text=$(probe state | sed -n 's/^f_position=//p')
  [[ "$text" =~ ^-?[0-9]+$ ]] && echo "$text"
}
# Waits (at most $2 s) until F-Position is above $1; the new position is left in moved_to.
wait_position_above() {
  local deadline=$((SECONDS + $2))
  moved_to=
  while [ "$SECONDS" -lt "$deadline" ]; do
    moved_to=$(position)
    [ -n "$moved_to" ] && [ "$moved_to" -gt "$1" ] && return 0
  done
  return 1
}
window_value() { probe window "$title" | sed -n "s/^$1=//p"; }

start_program ""
choose_drive_axis_1
pointer_at point "$servo_on"
wait_operation_enabled 10 && ok "\" Servo ON\": operation enabled" ||
  fail "\" Servo ON\" did not enable axis 1 (status word '$(value status_word)')"

# A negative "Home S-Speed" and the Home Config "Write": the data exchange refuses it in a box that
# names the field and its range, and the drive keeps its value (the Home Config "Read" shows it).
# The drive's value first, as the Home Config "Read" shows it.
pointer_at point "$read_home_config"
zero_speed=
for _ in $(seq 50); do
  snapshot
  zero_speed=$(value home_s_speed)
  [[ "$zero_speed" =~ ^[0-9]+$ ]] && break
  sleep 0.1
done
readonly refusal="Home S-Speed: -5 is outside 0 to 2147483647."
type_into home_s_speed "$home_s_speed" -5
pointer_at point "$write_home_config"
if wait_for box "$refusal" 10000; then
  ok "a box says: $refusal"
  xdotool key Return
  wait_for box "" 10000
  wait_for focus "$home_s_speed" 5000 && ok "the focus is back on \"Home S-Speed\""
fi
pointer_at point "$read_home_config"
wait_for home_s_speed "$zero_speed" 5000 &&
  ok "the drive kept its zero-search speed $zero_speed (Home Config \"Read\")"

# The velocity move, as the operator starts it: the speed typed, written, and the move's button.
type_into target_velocity "$target_velocity" "$velocity"
pointer_at point "$write_axis_config"
start=$(position)
pointer_at point "$velocity_move"
if [ -n "$start" ] && wait_position_above "$start" 10; then
  ok "\"Velocity Move\": F-Position runs from $start to $moved_to"
else
  fail "\"Velocity Move\" did not move the axis (F-Position '$start', then '$(position)')"
fi
wait_for c_velocity "$velocity" 10000 && ok "C-Velocity shows $velocity"

# Drive Diagnosis from the window menu, once the menu is open.
xdotool key alt+space
wait_for menu 1 5000
xdotool key d
expect_in "$title" "$axis" "drive axis 1" 10000 &&
  ok "Drive Diagnosis opened from the window menu for the panel's axis"
expect_in "$title" "$power_state" "Operation enabled" 5000
expect_in "$title" "$reset_outcome" "$reason" 5000 && ok "beside \"Fault Reset\": $reason"
[ "$(window_value "$fault_reset.enabled")" = 0 ] && ok "\"Fault Reset\" is disabled while the axis runs" ||
  fail "\"Fault Reset\" is enabled while the axis runs"

# The operator presses it anyway.
before=$(position)
pointer_at point_in "$title" "$fault_reset"
if [ -n "$before" ] && wait_position_above "$before" 10; then
  ok "after the press F-Position goes on from $before to $moved_to"
else
  fail "after the press F-Position stands at '$(position)' (was '$before')"
fi
after=$moved_to
if [ -n "$after" ] && wait_position_above "$after" 10; then
  ok "and on, to $moved_to"
else
  fail "F-Position stopped at '$(position)' after the press"
fi
expect_in "$title" "$power_state" "Operation enabled" 2000 &&
  ok "the power state stays \"Operation enabled\""
wait_for c_velocity "$velocity" 2000 && ok "C-Velocity still shows $velocity"
[ "$(window_value "$fault_reset.enabled")" = 0 ] && ok "\"Fault Reset\" is still disabled" ||
  fail "\"Fault Reset\" became enabled after the press"
[ "$(window_value "$reset_outcome")" = "$reason" ] && ok "the reason still stands" ||
  fail "beside \"Fault Reset\" now: '$(window_value "$reset_outcome")'"
entries=$(window_value "$history")
[[ "$entries" != *"fault rose"* ]] && ok "the history holds no fault" ||
  fail "the history holds a fault: $entries"
if [ -n "$shot" ]; then
  import -window root "$shot" && echo "screenshot: $shot"
fi

# Back in the panel by its axis list (the window may cover the buttons), Tab reaches "Stop" and
# Space stops the move.
pointer_at point "$axis_list"
wait_for focus "$axis_list" 5000
for _ in $(seq 40); do
  snapshot
  [ "$(value focus)" = "$stop" ] && break
  xdotool key Tab
done
if [ "$(value focus)" = "$stop" ]; then
  xdotool key space
  wait_for c_velocity 0 10000 && wait_for f_velocity 0 10000 &&
    ok "\"Stop\": C-Velocity and F-Velocity are 0"
  # At rest the position stands: three reads, each a start of the probe (longer than the panel's
  # refresh period) after the one before, agree.
  rest=$(position)
  [ -n "$rest" ] && [ "$(position)" = "$rest" ] && [ "$(position)" = "$rest" ] &&
    ok "F-Position stands at $rest" || fail "F-Position moves after \"Stop\" ('$rest', then '$(position)')"
else
  fail "Tab never reached \"Stop\" (the focus is on control $(value focus))"
fi
expect_in "$title" "$power_state" "Operation enabled" 2000

close_all_by_escape "$title" "$axis"
finish "Drive Diagnosis velocity-move operator run"
