#!/usr/bin/env bash
# An operator's hands on the Windows panel's Scope under Wine during an absolute move: every
# command is real X input (xdotool's keys and pointer) on the virtual screen; panel_probe.exe only
# reads the windows' standard controls (WM_GETTEXT) and where they are; the plots, which are only
# drawn, are read from the screen and from the file the program wrote.
#   run_scope_operator.sh [--position-reads-time-out] <Vexo_TestApp.exe> <panel_probe.exe>
#                         [<screenshot.png>]
# Needs DISPLAY (a virtual X server), WINEPREFIX and VEXO_WINE, the loader of the program's kind,
# and ImageMagick. With a screenshot path the screen is taken while the Scope shows the move.
# Steps: a click on a read-only field and Shift+Tab give the panel the keyboard; two Down keys
# choose "03" (drive axis 1); " Servo ON" clicked; a target four seconds away
# typed and "Absolute Move" clicked; during the move Alt+Space opens the window menu and Up,
# Return pick its last item, "Scope..."; its position field for axis 1 rises (waited for, bounded)
# with a velocity above 0; the axis's colour stands in
# both plot areas; Alt+N ("Save PNG...") opens the save dialog, where the path is typed, and the
# file written holds the same colour; Escape closes the Scope alone, and Escape then ends the
# program with status 0.
# With --position-reads-time-out the simulated drive never answers an SDO read of 0x6064, so that
# each of the panel's refreshes holds its window thread for the 1 s time-out
# (scope_slow_position_reads.sh): the Scope's saved CSV still has no gap over 50 ms in 10 s.
set -uo pipefail
slow_position_reads=
if [ "${1:-}" = --position-reads-time-out ]; then
  slow_position_reads=1
  shift
fi
app=$1
probe_exe=$2
shot=${3:-}
source "$(dirname "${BASH_SOURCE[0]}")/side_window_support.sh"
for tool in convert import identify; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool is not installed (tools/deps.sh wine)"
    exit 77
  }
done
readonly title=Scope
readonly target_position=1015 absolute_move=1017
readonly position_1=1110 velocity_1=1120 status=1134
readonly axis_color="#0A72B2" # drive axis 1's colour: RGB(10, 114, 178)

# Columns of the picture's region (x, y, w, h) that hold a pixel of the axis colour.
colour_columns() {
  convert "$1" -crop "$4x$5+$2+$3" +repage txt:- |
    awk -v c="$axis_color" 'index($0, c) { split($1, p, ","); seen[p[1]] = 1 } END { print length(seen) }'
}
scope_value() { probe window "$title" | sed -n "s/^$1=//p"; }

if [ -n "$slow_position_reads" ]; then
  source "$(dirname "${BASH_SOURCE[0]}")/scope_slow_position_reads.sh"
  exit
fi

start_program ""
give_panel_the_keyboard
choose_drive_axis_1
pointer_at point "$servo_on"
wait_operation_enabled 10 && ok "\" Servo ON\": operation enabled" ||
  fail "\" Servo ON\" did not enable axis 1 (status word '$(value status_word)')"
# Wine's edit has no Ctrl+A: End, then Shift+Home selects what the field holds.
pointer_at point "$target_position"
xdotool key End shift+Home
xdotool type --delay 30 40000
wait_for target 40000 5000
pointer_at point "$absolute_move"
sleep 0.3

# The system's own "Size" comes first with the same mnemonic: Up from the top reaches the last
# item, "Scope...".
pick_from_window_menu Up Return
expect_in "$title" "$position_1" "" 10000 && ok "the Scope opened from the window menu during the move"
# A loaded machine may be slow to show the Scope's first values and the move's progress: each is
# waited for, within bounds, rather than taken after fixed times.
is_count() { [[ "$1" =~ ^-?[0-9]+$ ]]; }
first=$(scope_value "$position_1")
deadline=$((SECONDS + 10))
while ! is_count "$first" && [ "$SECONDS" -lt "$deadline" ]; do
  sleep 0.2
  first=$(scope_value "$position_1")
done
second=$first
deadline=$((SECONDS + 10))
while is_count "$first" && { ! is_count "$second" || [ "$second" -le "$first" ]; } &&
  [ "$SECONDS" -lt "$deadline" ]; do
  sleep 0.2
  second=$(scope_value "$position_1")
done
velocity=$(scope_value "$velocity_1")
if [[ "$first" =~ ^-?[0-9]+$ && "$second" =~ ^-?[0-9]+$ ]] && [ "$second" -gt "$first" ] &&
  [[ "$velocity" =~ ^[0-9]+/s$ ]] && [ "${velocity%/s}" -gt 0 ]; then
  ok "axis 1's position rose from $first to $second counts, at $velocity"
else
  fail "axis 1's position '$first' then '$second', velocity '$velocity': not a move"
fi
# The traces grow from the Scope's opening: the screen is taken again until both span 100 pixel
# columns, within bounds, so that a loaded machine that showed the Scope late does not fail.
read -r px py pw ph < <(scope_value plots)
half=$((ph / 2))
deadline=$((SECONDS + 15))
while :; do
  import -window root "$work/screen.png"
  upper=$(colour_columns "$work/screen.png" "$px" $((py + 10)) "$pw" $((half - 10)))
  lower=$(colour_columns "$work/screen.png" "$px" $((py + half + 10)) "$pw" $((half - 20)))
  { [ "$upper" -ge 100 ] && [ "$lower" -ge 100 ]; } || [ "$SECONDS" -ge "$deadline" ] && break
  sleep 0.5
done
[ -n "$shot" ] && cp "$work/screen.png" "$shot" && echo "screenshot: $shot"
if [ "$upper" -ge 100 ] && [ "$lower" -ge 100 ]; then
  ok "axis 1's colour over $upper columns of the position plot and $lower of the velocity plot"
else
  fail "axis 1's colour over $upper and $lower columns of the plots (100 each expected)"
fi

# Save PNG by its mnemonic, the path typed into the system's save dialog.
saved=$work/scope.png
xdotool key alt+n
if probe wait_in "Save" 1 "" 10000 >/dev/null; then
  sleep 0.5
  xdotool type --delay 20 "Z:${saved//\//\\}"
  xdotool key Return
  expect_in "$title" "$status" "Saved" 10000
else
  fail "Alt+N opened no save dialog"
fi
if [ -s "$saved" ]; then
  size=$(identify -format "%wx%h %m" "$saved")
  columns=$(convert "$saved" txt:- | awk -v c="$axis_color" \
    'index($0, c) { split($1, p, ","); seen[p[1]] = 1 } END { print length(seen) }')
  [ "$columns" -ge 100 ] && ok "Save PNG wrote a $size with axis 1's traces over $columns columns" ||
    fail "the saved $size shows axis 1's colour over $columns columns only"
else
  fail "Save PNG wrote nothing at $saved"
fi

close_all_by_escape "$title" "$position_1"
finish "Scope operator run"
