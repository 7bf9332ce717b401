#!/usr/bin/env bash
# An operator's hands on the Linux panel and its Drive Diagnosis on a virtual X screen, with a
# following error injected on drive axis 1: every command is real X input (xdotool's keys and
# pointer); everything checked is read as a screen reader reads it, from the accessibility bus
# (AT-SPI, tests/panel_qt/atspi_probe.py), which never acts.
#   run_diagnosis_operator.sh <Vexo_TestApp> <work directory> <display> [<screenshot.png>]
# Its session (D-Bus, the accessibility bus, the virtual screen at <display>) and the first steps
# are operator_session.sh's; it exits 77 (skipped) where their tools are missing.
# Steps: the axis list takes "03" (drive axis 1) with the arrow keys; " Servo ON" with Space until
# the panel's status word says operation enabled; the window menu opens with Alt+Space and "Drive
# Diagnosis..." is picked with its mnemonic; the fault comes: the window's fields say 0x8611 and
# "following error", its history holds the fault; "Fault Reset", enabled now, is clicked with the
# pointer and says "fault reset"; " Servo ON" in the panel, pressed with Space, brings the power
# state back to "Operation enabled"; Escape closes the window alone, and Escape then ends the
# panel with status 0. The healthy axis (Fault Reset disabled during a velocity move, a value out
# of range refused) is run_diagnosis_velocity_operator.sh's: the fault comes at a fixed time of the
# simulated drive, and only the steps up to the switched-on axis precede it here.
set -uo pipefail
app=$1
work=$2
display=$3
shot=${4:-}
source "$(dirname "${BASH_SOURCE[0]}")/operator_session.sh"

# The default topology, drive axis 1 faulting with a following error 40 s after the device loaded
# (the steps before it, the axis chosen and switched on, take their time on a loaded machine: each
# look at the accessibility bus starts Python).
cat >"$work/faults.json" <<'EOF'
{
  "slaves": [
    { "type": "io" }, { "type": "servo" }, { "type": "servo" },
    { "type": "six_axis_drive",
      "drive": { "faults": [ { "axis": 1, "cycle": 40000, "code": "0x8611" } ] } }
  ]
}
EOF
export ZERKA_SIM_CONFIG=$work/faults.json

start_panel_on_drive_axis_1

open_drive_diagnosis
expect_text "Drive Diagnosis" Axis "drive axis 1" 10000
ok "Drive Diagnosis opened from the window menu for the panel's axis"
# The injected following error, 40,000 bus cycles after the load: on a loaded machine the cycles
# fall behind the wall clock.
expect_text "Drive Diagnosis" "Error code" 0x8611 90000
expect_text "Drive Diagnosis" Meaning "following error" 2000
expect_text "Drive Diagnosis" "Power state" Fault 2000
expect_text "Drive Diagnosis" History "axis 1  fault rose  status word 0x0218  error code 0x8611 following error" 2000
if [ -n "$shot" ]; then
  sleep 0.5
  import -window root "$work/screen.png" && convert "$work/screen.png" -trim "$shot" &&
    echo "screenshot: $shot"
fi

for _ in $(seq 50); do
  [ "$(probe has "Drive Diagnosis" "Fault Reset" enabled)" = 1 ] && break
  sleep 0.1
done
[ "$(probe has "Drive Diagnosis" "Fault Reset" enabled)" = 1 ] && ok "\"Fault Reset\" is enabled in fault" ||
  fail "\"Fault Reset\" stayed disabled in fault"
pointer_click "Drive Diagnosis" "Fault Reset"
# The outcome stands in a label of its own, named by what it says.
for _ in $(seq 50); do
  outcome=$(probe dump "Drive Diagnosis" | awk -F'\t' '$1 == "label" && $2 ~ /fault reset/ { print $2 }')
  [ -n "$outcome" ] && break
  sleep 0.1
done
[ -n "$outcome" ] && ok "Fault Reset says: $outcome" || {
  fail "Fault Reset said nothing readable; the window's labels:"
  probe dump "Drive Diagnosis" | grep $'^label\t' | sed 's/^/  /'
}
expect_text "Drive Diagnosis" History "fault cleared" 5000

# The panel's refresh unticks " Servo ON" once the axis has left operation enabled.
for _ in $(seq 50); do
  [ "$(probe has Vexo_TestApp "Servo ON" checked)" = 0 ] && break
  sleep 0.1
done
[ "$(probe has Vexo_TestApp "Servo ON" checked)" = 0 ] && ok "\" Servo ON\" is unticked after the fault" ||
  fail "\" Servo ON\" stayed ticked after the fault"
# Back in the panel (the window beside it covers the check box here, where no window manager
# places windows), the focus is where the operator left it: on " Servo ON".
xdotool windowfocus --sync "$panel"
sleep 0.3
[ "$(probe has Vexo_TestApp "Servo ON" focused)" = 1 ] && ok "back in the panel, \" Servo ON\" has the focus" ||
  fail "back in the panel, the focus is not on \" Servo ON\""
xdotool key space
expect_text "Drive Diagnosis" "Power state" "Operation enabled" 10000
expect_text Vexo_TestApp "Motion Flag Word" 0x0237 5000

close_side_window_then_panel '^Drive Diagnosis' "Drive Diagnosis"
finish_run
