# Sourced by the end-to-end scripts. The program ends by itself after Escape; it gets 30 s before
# it is stopped.
# wait_for_program_end PID: program_status is then the program's exit status, or empty when it had
# not ended and was stopped.
wait_for_program_end() {
  program_status=
  local _
  for _ in $(seq 300); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      program_status=$?
      return 0
    fi
    sleep 0.1
  done
  kill "$1" 2>/dev/null
  return 0
}
