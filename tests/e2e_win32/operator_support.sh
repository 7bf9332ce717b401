# Sourced by the operator's runs of the Windows panel under Wine (the panel itself, and the windows
# beside it): the Wine loader, a work folder that goes with the run (and the program, if it is
# still up), the count of failures, and the probe that only reads (panel_probe.exe) with the last
# state it read. Needs VEXO_WINE, the loader of the program's kind; the caller sets probe_exe.
source "$(dirname "${BASH_SOURCE[0]}")/program_end.sh"
wine=${VEXO_WINE:?VEXO_WINE names the Wine loader for this program}
export WINEDEBUG=${WINEDEBUG:--all}

failures=0
state=
work=$(mktemp -d)
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

ok() { echo "ok: $*"; }
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
probe() { "$wine" "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }
snapshot() { state=$(probe state); }
value() { sed -n "s/^$1=//p" <<<"$state"; }
