# Sourced by the operator's runs of the windows beside the Windows panel (Drive Diagnosis, Scope)
# under Wine: besides operator_support.sh, the pointer on the probe's controls, the program's start
# with a configuration of the simulated controller, and its end by Escape.
# Needs DISPLAY (a virtual X server), WINEPREFIX and VEXO_WINE, the loader of the program's kind;
# the caller sets app and probe_exe.
source "$(dirname "${BASH_SOURCE[0]}")/operator_support.sh"
readonly axis_list=1000 servo_on=1002

# The panel's state shows key=value within $3 ms.
wait_for() {
  local out
  if out=$(probe wait "$1" "$2" "${3:-15000}"); then
    echo "$out"
  else
    echo "$out" | sed '2,$s/^/  /'
    fail "the panel's $1 never showed \"$2\""
    return 1
  fi
}
# Control $2 of the window titled $1 shows $3 within $4 ms.
expect_in() {
  local out
  if out=$(probe wait_in "$1" "$2" "$3" "${4:-10000}"); then
    echo "$out"
  else
    echo "$out" | sed '2,$s/^/  /'
    fail "$1: control $2 never showed \"$3\""
    return 1
  fi
}
pointer_at() {
  local where
  where=$(probe "$@") || {
    fail "no place for '$*': $where"
    return 1
  }
  # shellcheck disable=SC2086  # "x y"
  xdotool mousemove --sync $where click 1
}
operation_enabled() {
  local word
  word=$(value status_word)
  [[ "$word" =~ ^0x[0-9A-Fa-f]+$ ]] && [ $((word & 0x6F)) -eq $((0x27)) ]
}
wait_operation_enabled() {
  local deadline=$((SECONDS + $1))
  while [ "$SECONDS" -lt "$deadline" ]; do
    snapshot
    operation_enabled && return 0
    sleep 0.2
  done
  return 1
}

# Starts the program with the simulated controller's configuration $1 (a file; "" for the
# default) and waits until the panel takes input.
start_program() {
  local config=$1
  if [ -n "$config" ]; then
    # The simulated library opens it as a Windows path.
    ZERKA_SIM_CONFIG="Z:${config//\//\\}"
    export ZERKA_SIM_CONFIG
  fi
  cd "$(dirname "$app")" || exit 1
  "$wine" "./$(basename "$app")" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for panel shown 60000 && wait_for enabled 1 10000 || exit 1
}

# A run that follows another program may find the X keyboard still with that program's window:
# a click on the panel's read-only AL state field (which changes nothing) gives the panel the
# keyboard, and Shift+Tab takes the focus back to the axis list, each waited for.
give_panel_the_keyboard() {
  pointer_at point 1001 || return 1
  wait_for focus 1001 10000 || return 1
  xdotool key shift+Tab
  wait_for focus "$axis_list" 10000 && ok "the panel has the keyboard, on the axis list"
}

# The axis list has the focus at the start: two Down keys choose "03" (drive axis 1), past "01".
# Where the keys did not reach it (the X focus still elsewhere when the run follows another
# program), the operator opens the list with its button and takes "03" with the pointer.
choose_drive_axis_1() {
  xdotool key Down Down
  if probe wait axis_item 03 5000 >/dev/null; then
    ok "the Down keys chose \"03\" in the axis list"
    return 0
  fi
  echo "the Down keys did not reach the axis list; choosing \"03\" with the pointer"
  pointer_at arrow "$axis_list" || return 1
  wait_for axis_dropped 1 10000 >/dev/null || return 1
  pointer_at item "$axis_list" 03 || return 1
  wait_for axis_item 03 10000 >/dev/null && wait_for axis_dropped 0 5000 >/dev/null &&
    ok "\"03\" chosen from the opened axis list with the pointer"
}

# The program's windows on the X server, one a line, sorted.
program_windows() { xdotool search --onlyvisible --class '^vexo_testapp\.exe$' 2>/dev/null | sort; }

# Picks an item of the panel's window menu, opened with Alt+Space, by the keys given once the menu
# shows (a window of its own on the X server), waited for within 10 s.
pick_from_window_menu() {
  local before deadline
  before=$(program_windows)
  xdotool key alt+space
  deadline=$((SECONDS + 10))
  while [ -z "$(program_windows | grep -vxF -f <(echo "$before"))" ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.05
  done
  [ "$SECONDS" -lt "$deadline" ] || echo "the window menu did not show within 10 s"
  xdotool key "$@"
}

# Escape in the window titled $1 closes it alone; Escape in the panel then ends the program with
# status 0.
close_all_by_escape() {
  pointer_at point_in "$1" "$2" || return 1
  xdotool key Escape
  # Waited for on the X server, bounded: a window thread that waits (a blocking read) takes the
  # key late, and would answer the probe as late.
  local deadline=$((SECONDS + 15))
  while xdotool search --onlyvisible --name "^$1" >/dev/null 2>&1 &&
    kill -0 "$app_pid" 2>/dev/null &&
    [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.1
  done
  if xdotool search --onlyvisible --name "^$1" >/dev/null 2>&1; then
    fail "Escape did not close $1"
  elif ! kill -0 "$app_pid" 2>/dev/null; then
    fail "Escape in $1 ended the program"
  else
    ok "Escape closed $1 alone"
  fi
  pointer_at point "$axis_list"
  xdotool key Escape
  wait_for_program_end "$app_pid"
  app_pid=
  if [ -z "$program_status" ]; then
    fail "the program did not end within 30 s of Escape"
  elif [ "$program_status" -ne 0 ]; then
    fail "the program ended with status $program_status after Escape"
  else
    ok "Escape ended the program with status 0"
  fi
}

finish() {
  if [ "$failures" -ne 0 ] && [ -s "$work/app.log" ]; then
    echo "program output:"
    cat "$work/app.log"
  fi
  echo "$1: $failures failure(s)"
  [ "$failures" -eq 0 ]
}
