#!/usr/bin/env bash
# The Windows panel under Wine when the session ends: wineboot --end-session sends
# WM_QUERYENDSESSION and WM_ENDSESSION to every top-level window and then ends their processes, as
# Windows does at log-off, shut-down or when the Restart Manager closes a program. The panel must
# have closed the network by then: the simulated library's device log (ZERKA_SIM_DEVICE_LOG)
# holds "load" and then "unload", once.
#   run_end_session.sh <Vexo_TestApp.exe> <panel_probe.exe>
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
# The library opens the log as a Windows program does: by its Windows name.
windows_log=$("$wine" winepath -w "$log" 2>/dev/null | tr -d '\r')
[ -n "$windows_log" ] || { echo "FAIL: no Windows name for $log"; exit 1; }

cd "$(dirname "$app")"
ZERKA_SIM_DEVICE_LOG=$windows_log "$wine" "./$(basename "$app")" >"$work/app.log" 2>&1 &
app_pid=$!

if ! "$wine" "$probe_exe" wait panel shown 60000 >/dev/null 2>&1; then
  echo "FAIL: the panel never showed"
  cat "$work/app.log"
  exit 1
fi
before=$(tr -d '\r' <"$log" 2>/dev/null)
echo "device log with the panel open: $(tr '\n' ' ' <<<"$before")"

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
