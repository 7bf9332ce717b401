#!/usr/bin/env bash
# The Windows panel under Wine when the session ends with the windows beside it open: Drive
# Diagnosis, and the Scope with its "Save CSV..." dialog (a nested loop in the Scope's handler).
# wineboot --end-session sends WM_QUERYENDSESSION and WM_ENDSESSION to every top-level window and
# then ends their processes, as Windows does at log-off. The panel must first have closed its
# windows (their timers stopped, so nothing reads the library's process image once it is freed)
# and then the network, once: the simulated library's device log (ZERKA_SIM_DEVICE_LOG) holds
# "load" and then "unload", and the program's output tells of no crash.
#   run_end_session_side_windows.sh <Vexo_TestApp.exe> <panel_probe.exe>
# Needs DISPLAY (a virtual X server), WINEPREFIX and VEXO_WINE, the loader of the program's kind.
set -uo pipefail
app=$1
probe_exe=$2
source "$(dirname "${BASH_SOURCE[0]}")/side_window_support.sh"
readonly diagnosis="Drive Diagnosis" scope=Scope
readonly diagnosis_axis=1200 scope_position_1=1110

log=$work/device.log
ZERKA_SIM_DEVICE_LOG="Z:${log//\//\\}"
export ZERKA_SIM_DEVICE_LOG
start_program ""

# The run may follow another program whose window had the X keyboard: a click on a read-only
# field of the panel (which changes nothing) gives it the keyboard before its window menu's keys.
pointer_at point 1001
sleep 0.3
pick_from_window_menu d
expect_in "$diagnosis" "$diagnosis_axis" "" 10000 && ok "Drive Diagnosis is open"
# The panel takes the keyboard again by a click on one of its read-only fields (which changes
# nothing) that Drive Diagnosis does not lie over: left or right of it, or below it.
read -r dx _ dw dh < <(probe window "$diagnosis" | sed -n 's/^plots=//p')
read -r _ dtop _ _ < <(probe window "$diagnosis" | sed -n 's/^plots=//p')
clicked=
for field in 1001 1003 1004 1005 1006 1007 1008; do
  read -r px py < <(probe point "$field")
  if [ -n "${px:-}" ] && { [ "$px" -lt "$dx" ] || [ "$px" -gt $((dx + dw)) ] ||
    [ "$py" -gt $((dtop + dh)) ]; }; then
    xdotool mousemove --sync "$px" "$py" click 1
    clicked=$field
    break
  fi
done
[ -n "$clicked" ] && ok "the panel took the keyboard again (a click on field $clicked)" ||
  fail "Drive Diagnosis lies over every read-only field of the panel"
sleep 0.5
# The system's own "Size" comes first with the Scope's mnemonic: Up from the top reaches the last
# item, "Scope...".
pick_from_window_menu Up Return
expect_in "$scope" "$scope_position_1" "" 10000 && ok "the Scope is open"
pointer_at point_in "$scope" "$scope_position_1"
xdotool key alt+c
if probe wait_in "Save" 1 "" 10000 >/dev/null; then
  ok "the Scope's save dialog is open"
else
  fail "Alt+C opened no save dialog"
fi
before=$(tr -d '\r' <"$log" 2>/dev/null)
echo "device log with the windows open: $(tr '\n' ' ' <<<"$before")"

"$wine" wineboot --end-session >"$work/wineboot.log" 2>&1
echo "wineboot --end-session: status $?"
wait_for_program_end "$app_pid"
app_pid=
[ -n "$program_status" ] || fail "the program did not end with the session"
after=$(tr -d '\r' <"$log" 2>/dev/null)
echo "device log after the session's end: $(tr '\n' ' ' <<<"$after")"
echo "program status ${program_status:-none}; program output:"
cat "$work/app.log"

[ "$before" = "load" ] && ok "the device was open with the windows" ||
  fail "expected the device loaded and open, not '$before'"
[ "$after" = "$(printf 'load\nunload')" ] && ok "the device was unloaded once" ||
  fail "expected the device unloaded once before the program ended"
if grep -qiE "unhandled|exception|page fault|backtrace" "$work/app.log"; then
  fail "the program crashed"
else
  ok "no crash"
fi
finish "session's end with the windows beside the panel open"
