#!/usr/bin/env bash
# The Windows panel under Wine when the session ends: wineboot --end-session sends
# WM_QUERYENDSESSION and WM_ENDSESSION to every top-level window and then ends their processes, as
# Windows does at log-off, shut-down or when the Restart Manager closes a program. The panel must
# have closed the network by then: the simulated library's device log (ZERKA_SIM_DEVICE_LOG)
# holds "load" and then "unload", once.
#   run_end_session.sh <Vexo_TestApp.exe> <panel_probe.exe> [in-bring-up]
# With in-bring-up the session ends during the bring-up instead: the simulated controller refuses
# the Operational state, so the library's error box is up and no dialog exists yet.
# Needs DISPLAY (a virtual X server), WINEPREFIX and VEXO_WINE, the loader of the program's kind.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/program_end.sh"
app=$1
probe_exe=$2
moment=${3:-panel-open}
case "$moment" in
  panel-open | in-bring-up) ;;
  *)
    echo "FAIL: unknown moment \"$moment\" (panel-open or in-bring-up)"
    exit 2
    ;;
esac
wine=${VEXO_WINE:?VEXO_WINE names the Wine loader for this program}
export WINEDEBUG=${WINEDEBUG:--all}

work=$(mktemp -d)
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The library opens its files as a Windows program does: by their Windows names.
windows_name() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
log=$work/device.log
windows_log=$(windows_name "$log")
[ -n "$windows_log" ] || { echo "FAIL: no Windows name for $log"; exit 1; }
environment=(ZERKA_SIM_DEVICE_LOG="$windows_log")
if [ "$moment" = in-bring-up ]; then
  config=$work/refused.json
  echo '{"faults": {"op_refused_error": -1041}}' >"$config"
  windows_config=$(windows_name "$config")
  [ -n "$windows_config" ] || { echo "FAIL: no Windows name for $config"; exit 1; }
  environment+=(ZERKA_SIM_CONFIG="$windows_config")
  what="the bring-up's box"
  awaited=(box "ecNet_SetAlState() function fail! error-code = -1041")
else
  what="the panel"
  awaited=(panel shown)
fi

cd "$(dirname "$app")"
env "${environment[@]}" "$wine" "./$(basename "$app")" >"$work/app.log" 2>&1 &
app_pid=$!

if ! "$wine" "$probe_exe" wait "${awaited[@]}" 60000 >/dev/null 2>&1; then
  echo "FAIL: $what never showed"
  cat "$work/app.log"
  exit 1
fi
before=$(tr -d '\r' <"$log" 2>/dev/null)
echo "device log with $what open: $(tr '\n' ' ' <<<"$before")"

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
