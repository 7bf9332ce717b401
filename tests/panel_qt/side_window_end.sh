# Sourced by the operator's runs of the windows beside the Linux panel: how such a run ends.
# The caller defines ok, fail, panel (the panel's X window) and app_pid.

# Escape in the window whose title matches $1 (xdotool's pattern; $2 names it) closes it alone;
# Escape in the panel then ends the program with status 0.
close_side_window_then_panel() {
  local pattern=$1 name=$2 window status
  window=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
  xdotool windowfocus --sync "$window"
  xdotool key Escape
  # A window thread that waits (a blocking read) takes the key late: waited for, bounded.
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1; then
    fail "Escape did not close $name"
  elif ! kill -0 "$app_pid" 2>/dev/null; then
    fail "Escape in $name ended the program"
  else
    ok "Escape closed $name alone"
  fi
  xdotool windowfocus --sync "$panel"
  xdotool key Escape
  for _ in $(seq 300); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    fail "the panel did not end on Escape"
  else
    wait "$app_pid"
    status=$?
    app_pid=
    [ "$status" -eq 0 ] && ok "the panel ended with status 0" || fail "the panel ended with $status"
  fi
}
