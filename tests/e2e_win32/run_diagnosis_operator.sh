#!/usr/bin/env bash
# An operator's hands on the Windows panel's Drive Diagnosis under Wine, with a following error
# injected on drive axis 1: every command is real X input (xdotool's keys and pointer) on the
# virtual screen; panel_probe.exe only reads the windows' standard controls (WM_GETTEXT).
#   run_diagnosis_operator.sh <Vexo_TestApp.exe> <panel_probe.exe> [<screenshot.png>]
# Needs DISPLAY (a virtual X server), WINEPREFIX and VEXO_WINE, the loader of the program's kind.
# With a screenshot path the screen is taken while the window shows the fault.
# Steps: two Down keys choose "03" (drive axis 1) in the axis list; " Servo ON" clicked until the
# status word says operation enabled; Alt+Space opens the window menu and "d" picks "Drive
# Diagnosis..."; the fault comes: the window's fields say 0x8611 and "following error", its
# history holds the fault; the wheel scrolls the status bits down, where they stay;
# "Fault Reset" clicked says "fault reset" and the history the fault's
# end; back in the panel by the pointer and Tab, Space on " Servo ON" brings axis 1 back to
# "Operation enabled"; Escape closes the window alone, and Escape then ends the program with 0.
set -uo pipefail
app=$1
probe_exe=$2
shot=${3:-}
source "$(dirname "${BASH_SOURCE[0]}")/side_window_support.sh"
readonly title="Drive Diagnosis"
readonly axis=1200 power_state=1201 status_bits=1203 error_code=1204 error_text=1205 fault_reset=1208
readonly reset_outcome=1209 history=1210

# The default topology, drive axis 1 faulting with a following error 20 s after the device loaded:
# the axis must be chosen and switched on before it. The 5 s this once gave left no margin on a
# loaded machine: the fault stood in the window before its first look, and choosing the axis with
# the pointer after the keys went astray alone waits up to 5 s.
cat >"$work/faults.json" <<'JSON'
{
  "slaves": [
    { "type": "io" }, { "type": "servo" }, { "type": "servo" },
    { "type": "six_axis_drive",
      "drive": { "faults": [ { "axis": 1, "cycle": 20000, "code": "0x8611" } ] } }
  ]
}
JSON
start_program "$work/faults.json"
choose_drive_axis_1
pointer_at point "$servo_on"
wait_operation_enabled 10 && ok "\" Servo ON\": operation enabled" ||
  fail "\" Servo ON\" did not enable axis 1 (status word '$(value status_word)')"

pick_from_window_menu d
expect_in "$title" "$axis" "drive axis 1" 10000 &&
  ok "Drive Diagnosis opened from the window menu for the panel's axis"

# The injected following error, 20,000 bus cycles after the load: on a loaded machine the cycles
# fall behind the wall clock.
expect_in "$title" "$error_code" 0x8611 60000
expect_in "$title" "$error_text" "following error" 2000
expect_in "$title" "$power_state" Fault 2000
expect_in "$title" "$history" \
  "axis 1  fault rose  status word 0x0218  error code 0x8611 following error" 2000
# The operator turns the wheel down over the status bits, to their last lines (bits 10-15): the
# window's refresh, ten times a second, leaves them where they were scrolled.
where=$(probe point_in "$title" "$status_bits")
# shellcheck disable=SC2086  # "x y"
xdotool mousemove --sync $where click --repeat 10 --delay 50 5
sleep 0.3
scrolled=$(probe window "$title" | sed -n "s/^$status_bits.first_line=//p")
sleep 1.5
later=$(probe window "$title" | sed -n "s/^$status_bits.first_line=//p")
if [[ "$scrolled" =~ ^[1-9][0-9]*$ ]] && [ "$later" = "$scrolled" ]; then
  ok "the status bits stay scrolled down (line $later on top)"
else
  fail "the status bits scrolled down to line '$scrolled' show line '$later' on top 1.5 s later"
fi
if [ -n "$shot" ]; then
  sleep 0.5
  import -window root "$shot" && echo "screenshot: $shot"
fi

pointer_at point_in "$title" "$fault_reset"
expect_in "$title" "$reset_outcome" "fault reset" 10000
expect_in "$title" "$history" "fault cleared" 5000

# The window may cover " Servo ON": back in the panel by its axis list, Tab Tab reaches the box
# (past the read-only AL state) once the refresh has unticked it.
wait_for servo 0 10000
pointer_at point "$axis_list"
xdotool key Tab Tab
wait_for focus "$servo_on" 5000 && xdotool key space
expect_in "$title" "$power_state" "Operation enabled" 10000
wait_operation_enabled 5 && ok "the panel's status word says operation enabled again" ||
  fail "the panel's status word is '$(value status_word)'"

close_all_by_escape "$title" "$axis"
finish "Drive Diagnosis operator run"
