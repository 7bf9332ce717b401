# Sourced by the operator's runs of the Linux panel that read the program's windows as a screen
# reader does (tests/panel_qt/atspi_probe.py). The caller runs in a D-Bus session of its own
# (dbus-run-session), so that the accessibility bus is the run's alone.

readonly atspi_launcher=/usr/libexec/at-spi-bus-launcher

# Exits 77 (skipped) when the session tools, the launcher or Python's AT-SPI binding are missing.
require_accessibility_bus() {
  local tool
  for tool in dbus-run-session gdbus "$atspi_launcher"; do
    command -v "$tool" >/dev/null || {
      echo "skipped: $tool is not installed (tools/deps.sh wine tests)"
      exit 77
    }
  done
  /usr/bin/python3 -c "import pyatspi" 2>/dev/null || {
    echo "skipped: Python's AT-SPI binding (python3-pyatspi) is not installed (tools/deps.sh tests)"
    exit 77
  }
}

# Starts the launcher, its output in $1, and switches the bus on as a screen reader does; sets
# bus_pid (the caller ends it). Exits 77 (skipped) when the bus does not come up.
start_accessibility_bus() {
  "$atspi_launcher" --launch-immediately >"$1" 2>&1 &
  bus_pid=$!
  for _ in $(seq 100); do
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
      --method org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.1
  done
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" >/dev/null || {
    echo "skipped: the accessibility bus did not start (see $1)"
    exit 77
  }
}
