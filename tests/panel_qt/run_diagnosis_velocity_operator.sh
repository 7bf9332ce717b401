#!/usr/bin/env bash
# An operator's hands on the Linux panel on a healthy drive axis 1: a value outside its object's
# range refused by the panel, and Drive Diagnosis's "Fault Reset" pressed during a velocity move:
# the button is disabled, with the reason beside it, and the axis keeps running. Every command is
# real X input; everything checked is read from the accessibility bus (operator_session.sh).
#   run_diagnosis_velocity_operator.sh <Vexo_TestApp> <work directory> <display> [<screenshot.png>]
# With a screenshot path the window is taken after the press, the axis still running.
# Steps: "03" (drive axis 1) with the arrow keys and " Servo ON" with Space until operation
# enabled; -5 typed into "Home S-Speed" and the Home Config "Write" give a box naming the field and
# its range, Return closes it, the focus is back in the field, and the Home Config "Read" shows the
# drive's value unchanged; 100 typed into "Target Velocity", the Axis Config "Write" and "Velocity
# Move" clicked with the pointer until F-Position runs; the window menu's "Drive Diagnosis..." by
# Alt+Space and its mnemonic; "Fault Reset" disabled with "axis 1 is not in fault (Operation
# enabled)" beside it; the pointer clicks it: F-Position goes on rising, the power state stays
# "Operation enabled", the history holds no fault; back in the panel, Tab to "Stop" and Space until
# F-Velocity and C-Velocity are 0 and F-Position stands; Escape closes the window alone, Escape
# ends the panel with status 0.
set -uo pipefail
app=$1
work=$2
display=$3
shot=${4:-}
source "$(dirname "${BASH_SOURCE[0]}")/operator_session.sh"

# 100 counts/s: the simulated axis, 50,000 counts from its positive limit switch, runs for longer
# than the test's time-out may take, however loaded the machine.
readonly velocity=100 diag="Drive Diagnosis"
readonly reason="axis 1 is not in fault (Operation enabled)"
unset ZERKA_SIM_CONFIG # the default topology, nothing injected
start_panel_on_drive_axis_1

# A negative "Home S-Speed" and the Home Config "Write": the data exchange refuses it in a box that
# names the field and its range, and the drive keeps its value (the Home Config "Read" shows it).
readonly refusal="Home S-Speed: -5 is outside 0 to 2147483647."
zero_speed=$(field_text "Home S-Speed")
tab_to "Home S-Speed"
xdotool key ctrl+a
xdotool type --delay 30 -- -5
expect_text Vexo_TestApp "Home S-Speed" -5 5000
pointer_click Vexo_TestApp "Home Config Write"
for _ in $(seq 100); do
  box_says "$refusal" && break
  sleep 0.1
done
box_says "$refusal" && ok "a box says: $refusal" ||
  fail "no box named the field and its range for -5 in \"Home S-Speed\""
xdotool key Return
# No window manager gives the panel back its activation once the box has gone.
for _ in $(seq 50); do
  box_says "$refusal" || break
  sleep 0.1
done
xdotool windowfocus --sync "$panel"
for _ in $(seq 50); do
  [ "$(probe has Vexo_TestApp "Home S-Speed" focused)" = 1 ] && break
  sleep 0.1
done
[ "$(probe has Vexo_TestApp "Home S-Speed" focused)" = 1 ] && ok "the focus is back on \"Home S-Speed\"" ||
  fail "the focus is not back on \"Home S-Speed\""
pointer_click Vexo_TestApp "Home Config Read"
expect_text Vexo_TestApp "Home S-Speed" "$zero_speed" 5000
[ "$(field_text "Home S-Speed")" = "$zero_speed" ] && ok "the drive kept its zero-search speed $zero_speed" ||
  fail "the drive's zero-search speed is $(field_text "Home S-Speed"), not $zero_speed"

# The panel's F-Position as a number, or nothing while it shows none.
position() {
  local text
  text=$(field_text F-Position)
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

# The velocity move, as the operator starts it: the speed typed, written, and the move's button.
pointer_click Vexo_TestApp "Target Velocity"
xdotool key ctrl+a
xdotool type --delay 30 -- "$velocity"
expect_text Vexo_TestApp "Target Velocity" "$velocity" 5000
pointer_click Vexo_TestApp "Axis Config Write"
start=$(position)
pointer_click Vexo_TestApp "Velocity Move"
if [ -n "$start" ] && wait_position_above "$start" 10; then
  ok "\"Velocity Move\": F-Position runs from $start to $moved_to"
else
  fail "\"Velocity Move\" did not move the axis (F-Position '$start', then '$(field_text F-Position)')"
fi
expect_text Vexo_TestApp "C-Velocity" "$velocity" 10000

# Drive Diagnosis from the window menu, the panel having the keyboard after the click.
open_drive_diagnosis
expect_text "$diag" Axis "drive axis 1" 10000
ok "Drive Diagnosis opened from the window menu for the panel's axis"
expect_text "$diag" "Power state" "Operation enabled" 5000
# The reason stands beside the button, refreshed with the state.
for _ in $(seq 50); do
  probe dump "$diag" | grep -F $'label\t'"$reason" >/dev/null && break
  sleep 0.1
done
[ "$(probe has "$diag" "Fault Reset" enabled)" = 0 ] &&
  ok "\"Fault Reset\" is disabled while the axis runs" ||
  fail "\"Fault Reset\" is enabled while the axis runs"
probe dump "$diag" | grep -F $'label\t'"$reason" >/dev/null && ok "beside it: $reason" ||
  fail "no \"$reason\" beside \"Fault Reset\""

# The operator presses it anyway.
before=$(position)
pointer_click "$diag" "Fault Reset"
if [ -n "$before" ] && wait_position_above "$before" 10; then
  ok "after the press F-Position goes on from $before to $moved_to"
else
  fail "after the press F-Position stands at '$(field_text F-Position)' (was '$before')"
fi
after=$moved_to
if [ -n "$after" ] && wait_position_above "$after" 10; then
  ok "and on, to $moved_to"
else
  fail "F-Position stopped at '$(field_text F-Position)' after the press"
fi
expect_text "$diag" "Power state" "Operation enabled" 2000
expect_text Vexo_TestApp "C-Velocity" "$velocity" 2000
[ "$(probe has "$diag" "Fault Reset" enabled)" = 0 ] && ok "\"Fault Reset\" is still disabled" ||
  fail "\"Fault Reset\" became enabled after the press"
probe dump "$diag" | grep -F $'label\t'"$reason" >/dev/null && ok "the reason still stands" ||
  fail "the reason is gone after the press"
history=$(probe dump "$diag" | awk -F'\t' '$2 == "History" && $1 != "label" { print $3 }')
[[ "$history" != *"fault rose"* ]] && ok "the history holds no fault" ||
  fail "the history holds a fault: $history"
if [ -n "$shot" ]; then
  import -window "$(xdotool search --onlyvisible --name '^Drive Diagnosis' | head -n 1)" "$shot" &&
    echo "screenshot: $shot"
fi

# Back in the panel (the window beside it may cover its buttons here, where no window manager
# places windows), Tab reaches "Stop" from where the focus was left, and Space stops the move.
xdotool windowfocus --sync "$panel"
tab_to Stop && xdotool key space
stopped=
for _ in $(seq 100); do
  if [ "$(field_text F-Velocity)" = 0 ] && [ "$(field_text C-Velocity)" = 0 ]; then
    stopped=1
    break
  fi
  sleep 0.1
done
[ -n "$stopped" ] && ok "\"Stop\": F-Velocity and C-Velocity are 0" ||
  fail "\"Stop\" left F-Velocity '$(field_text F-Velocity)', C-Velocity '$(field_text C-Velocity)'"
# At rest the position stands: three reads, each a start of the probe (longer than the panel's
# refresh period) after the one before, agree.
rest=$(position)
[ -n "$rest" ] && [ "$(position)" = "$rest" ] && [ "$(position)" = "$rest" ] &&
  ok "F-Position stands at $rest" ||
  fail "F-Position moves after \"Stop\" ('$rest', then '$(field_text F-Position)')"
expect_text "$diag" "Power state" "Operation enabled" 2000

close_side_window_then_panel '^Drive Diagnosis' "Drive Diagnosis"
finish_run
