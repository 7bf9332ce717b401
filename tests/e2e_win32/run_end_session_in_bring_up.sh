#!/usr/bin/env bash
# The Windows panel under Wine when the session ends during the bring-up: the simulated controller
# refuses the Operational state, so the library's error box is up and no dialog exists yet, when
# wineboot --end-session sends WM_QUERYENDSESSION and WM_ENDSESSION and then ends the process. The
# devices must have been closed by then: the simulated library's device log
# (ZERKA_SIM_DEVICE_LOG) holds "load" and then "unload", once.
#   run_end_session_in_bring_up.sh <Vexo_TestApp.exe> <panel_probe.exe>
# Needs DISPLAY (a virtual X server), WINEPREFIX and VEXO_WINE, the loader of the program's kind.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/program_end.sh"
app=$1
probe_exe=$2
wine=${VEXO_WINE:?VEXO_WINE names the Wine loader for this program}
export WINEDEBUG=${WINEDEBUG:--all}

work=$(mktemp -d)
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

log=$work/device.log
config=$work/refused.json
echo '{"faults": {"op_refused_error": -1041}}' >"$config"
# The library opens both as a Windows program does: by their Windows names.
windows_log=$("$wine" winepath -w "$log" 2>/dev/null | tr -d '\r')
windows_config=$("$wine" winepath -w "$config" 2>/dev/null | tr -d '\r')
[ -n "$windows_log" ] && [ -n "$windows_config" ] || { echo "FAIL: no Windows names"; exit 1; }

cd "$(dirname "$app")"
ZERKA_SIM_DEVICE_LOG=$windows_log ZERKA_SIM_CONFIG=$windows_config \
  "$wine" "./$(basename "$app")" >"$work/app.log" 2>&1 &
app_pid=$!

box="ecNet_SetAlState() function fail! error-code = -1041"
if ! "$wine" "$probe_exe" wait box "$box" 60000; then
  echo "FAIL: the bring-up's box never showed"
  cat "$work/app.log"
  exit 1
fi
before=$(tr -d '\r' <"$log" 2>/dev/null)
echo "device log with the bring-up's box open: $(tr '\n' ' ' <<<"$before")"

"$wine" wineboot --end-session >"$work/wineboot.log" 2>&1
echo "wineboot --end-session: status $?"

wait_for_program_end "$app_pid"
app_pid=
[ -n "$program_status" ] || echo "FAIL: the program did not end with the session"
after=$(tr -d '\r' <"$log" 2>/dev/null)
echo "device log after the session's end: $(tr '\n' ' ' <<<"$after")"
echo "program status ${program_status:-none}; program output:"
cat "$work/app.log"

status=0
[ "$before" = "load" ] || { echo "FAIL: expected the device loaded and open"; status=1; }
[ "$after" = "$(printf 'load\nunload')" ] || {
  echo "FAIL: expected the device unloaded once before the program ended"
  status=1
}
[ -n "$program_status" ] || status=1
exit $status
