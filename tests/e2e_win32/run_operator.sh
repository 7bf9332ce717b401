#!/usr/bin/env bash
# An operator's hands on the Windows panel under Wine: every command is real X input (xdotool's
# pointer, wheel and keys) on the virtual screen; panel_probe.exe only reads the dialog.
#   run_operator.sh <Vexo_TestApp.exe> <panel_probe.exe> [<screenshot.png>]
# Needs DISPLAY (a virtual X server), WINEPREFIX and VEXO_WINE, the loader of the program's kind
# (wine64 for 64-bit programs, wine for 32-bit ones). With a screenshot path the screen is taken
# while the panel shows the reached target.
# Steps: the axis "03" (drive axis 1) chosen from the opened list with the pointer; " Servo ON";
# a target typed and "Absolute Move" until F-Position shows it; the wheel over the focused and the
# unfocused lists changes nothing and notifies nothing; axis text typed over the list and then
# " Servo ON" sends nothing to any axis; letters in a field give the integer prompt and no move;
# Escape ends the program with status 0.
set -uo pipefail
app=$1
probe_exe=$2
shot=${3:-}
source "$(dirname "${BASH_SOURCE[0]}")/operator_support.sh"

readonly target=20000
readonly axis_list=1000 servo_on=1002 work_speed=1010 target_position=1015 absolute_move=1017
readonly target_velocity=1018 home_list=1022

# Waits until the probe's state shows key=value.
wait_for() {
  local out
  if out=$(probe wait "$1" "$2" "${3:-15000}"); then
    echo "$out"
  else
    echo "$out"
    fail "$1 never showed \"$2\""
    return 1
  fi
}

# Waits until the predicate holds for the panel's state (at most $1 seconds).
wait_until() {
  local limit=$1 what=$2
  shift 2
  local deadline=$((SECONDS + limit))
  while :; do
    snapshot
    if "$@"; then
      ok "$what"
      return 0
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      fail "$what: not within ${limit} s"
      echo "$state" | sed 's/^/  /'
      return 1
    fi
    sleep 0.2
  done
}

point_of() { probe "$@"; }
pointer_click() {
  local where
  where=$(point_of "$@") || {
    fail "no place for '$*': $where"
    return 1
  }
  # shellcheck disable=SC2086  # "x y"
  xdotool mousemove --sync $where click 1
}
# Over a list's edit part and over its button: under Wine the edit part keeps a wheel to itself,
# the button's wheel goes to the list.
wheel_over() {
  local place where
  for place in point arrow; do
    where=$(point_of "$place" "$1") || return 1
    # Three notches down and one up: a list that follows the wheel ends two items further.
    # shellcheck disable=SC2086
    xdotool mousemove --sync $where click --repeat 3 --delay 100 5 click 4
  done
}
# Clicks into a field, selects its text (Wine's edit has no Ctrl+A) and types over it.
type_into() {
  pointer_click point "$1" || return 1
  xdotool key End shift+Home
  xdotool type --delay 50 -- "$2"
}
# Lets the input that X has handed over reach the program's message loop.
settle() { sleep "${1:-1}"; }

operation_enabled() {
  local word
  word=$(value status_word)
  [[ "$word" =~ ^0x[0-9A-Fa-f]+$ ]] && [ $((word & 0x6F)) -eq $((0x27)) ]
}
not_operation_enabled() {
  local word
  word=$(value status_word)
  [[ "$word" =~ ^0x[0-9A-Fa-f]+$ ]] && [ $((word & 0x6F)) -ne $((0x27)) ]
}
box_open() { [ -n "$(value box)" ]; }

# The operator opens the axis list with its button and takes the item with the pointer.
choose_axis() {
  pointer_click arrow "$axis_list" || return 1
  wait_for axis_dropped 1 10000 >/dev/null || return 1
  pointer_click item "$axis_list" "$1" || return 1
  wait_for axis_item "$1" 10000 >/dev/null && wait_for axis_dropped 0 5000 >/dev/null &&
    ok "axis \"$1\" chosen from the opened list with the pointer"
}

# What a wheel may not change: the lists' choices and texts, the typed marker that a choice in
# the axis list would overwrite (its handler reads the axis's settings into every field), the
# servo box, and no message.
readonly watched="axis_text axis_sel home_text home_sel work_speed servo box"
wheel_changes_nothing() {
  local over=$1 label=$2 before after key changed=
  snapshot
  before=$state
  wheel_over "$over" || {
    fail "$label: no place to turn the wheel"
    return 1
  }
  settle
  snapshot
  after=$state
  for key in $watched; do
    [ "$(sed -n "s/^$key=//p" <<<"$before")" = "$(sed -n "s/^$key=//p" <<<"$after")" ] ||
      changed+=" $key: '$(sed -n "s/^$key=//p" <<<"$before")' -> '$(sed -n "s/^$key=//p" <<<"$after")'"
  done
  if [ -z "$changed" ]; then
    ok "$label changes nothing"
    return 0
  fi
  echo "  changed:$changed"
  return 1
}

# --- the program starts -------------------------------------------------------------------------
cd "$(dirname "$app")" || exit 1
"$wine" "./$(basename "$app")" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for panel shown 60000 && wait_for enabled 1 10000 || exit 1
snapshot
[ "$(value focus)" = "$axis_list" ] && ok "the axis list has the focus" ||
  fail "the focus is on control $(value focus), not the axis list"

# --- an axis, the servo, a move -----------------------------------------------------------------
choose_axis 03
snapshot
[[ "$(value work_speed)" =~ ^[1-9][0-9]*$ ]] && ok "the choice read the axis's settings" ||
  fail "the choice did not read the axis's settings (Work Speed '$(value work_speed)')"

pointer_click point "$servo_on"
wait_until 15 "\" Servo ON\": the drive shows operation enabled" operation_enabled
wait_for servo 1 5000 >/dev/null

type_into "$target_position" "$target"
wait_for target "$target" 5000 >/dev/null
pointer_click point "$absolute_move"
wait_for f_position "$target" 30000 && ok "F-Position reached $target after \"Absolute Move\""
if [ -n "$shot" ]; then
  settle 0.5
  import -window root "$shot" && echo "screenshot: $shot"
fi

# --- the wheel ----------------------------------------------------------------------------------
type_into "$work_speed" 4321
wait_for work_speed 4321 5000 >/dev/null
pointer_click point "$axis_list"
wait_for focus "$axis_list" 5000 >/dev/null
wheel_changes_nothing "$home_list" "the wheel over the home-method list (not focused)" ||
  fail "the wheel over the home-method list (not focused) changed the panel"
wheel_changes_nothing "$axis_list" "the wheel over the axis list (focused)" ||
  fail "the wheel over the focused axis list changed the panel"
type_into "$work_speed" 4321
wait_for work_speed 4321 5000 >/dev/null
pointer_click point "$home_list"
wait_for focus "$home_list" 5000 >/dev/null
wheel_changes_nothing "$axis_list" "the wheel over the axis list (not focused)" ||
  fail "the wheel over the axis list (not focused) changed the panel"

# --- axis text typed over the list --------------------------------------------------------------
type_into "$axis_list" 04
wait_for axis_text 04 5000 >/dev/null
wait_for axis_sel -1 5000 >/dev/null && ok "typed text leaves no item chosen"
pointer_click point "$servo_on"
settle 2
snapshot
box_open && fail "typed axis text and \" Servo ON\" showed: $(value box)"
# Neither the axis chosen before (03, on) nor the typed one (04, off) got a servo command.
choose_axis 03
wait_until 10 "axis 03 is still in operation enabled" operation_enabled
wait_for f_position "$target" 5000 >/dev/null
choose_axis 04
wait_until 10 "axis 04 was not switched on" not_operation_enabled
choose_axis 03
wait_until 10 "axis 03 shows operation enabled again" operation_enabled

# --- letters in a field -------------------------------------------------------------------------
# A new target, then letters in a field that the exchange reads after it: the prompt, and the new
# target must not be sent.
type_into "$target_position" -5000
wait_for target -5000 5000 >/dev/null
type_into "$target_velocity" abc
wait_for target_velocity abc 5000 >/dev/null
pointer_click point "$absolute_move"
if wait_until 15 "letters in Target Velocity: a message is shown" box_open; then
  [ "$(value box)" = "Please enter an integer." ] && ok "the message is the integer prompt" ||
    fail "the message is '$(value box)', not the integer prompt"
  [ "$(value enabled)" = 0 ] && ok "the panel takes no input while the prompt is open" ||
    fail "the panel is enabled while the prompt is open"
  xdotool key Return
  wait_for box "" 10000 >/dev/null && wait_for enabled 1 10000 >/dev/null
fi
settle 2
snapshot
[ "$(value c_position)" = "$target" ] && [ "$(value f_position)" = "$target" ] &&
  ok "no move: C-Position and F-Position stay at $target" ||
  fail "the drive moved: C-Position '$(value c_position)', F-Position '$(value f_position)'"

# --- Escape -------------------------------------------------------------------------------------
xdotool key Escape
wait_for_program_end "$app_pid"
app_pid=
app_status=$program_status
if [ -z "$app_status" ]; then
  fail "the program did not end within 30 s of Escape"
elif [ "$app_status" -ne 0 ]; then
  fail "the program ended with status $app_status after Escape"
else
  ok "Escape ended the program with status 0"
fi
if [ -s "$work/app.log" ]; then
  echo "program output:"
  cat "$work/app.log"
fi
echo "operator run: $failures failure(s)"
[ "$failures" -eq 0 ]
