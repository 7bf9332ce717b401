#!/usr/bin/env bash
# Runs one Windows test program under Wine for CTest (the toolchain files' emulator):
#   tools/wine_test_program.sh <loader> <program.exe> [arguments]
# The program's output and status pass through. A run of its tests must also end with the test
# runner's closing line: a program that the loader did not run at all may end with status 0
# having printed nothing (wine64 does that with a 32-bit program), and that is no pass.
set -uo pipefail
loader=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Into a file, not a pipe: Wine's background processes, started by the first program of a
# server's life, inherit its output and would keep a pipe open long after the program ended.
"$loader" "$@" >"$log" 2>&1
status=$?
cat "$log"
[ "$status" -eq 0 ] || exit "$status"
case " $* " in
  *" --gtest_list_tests "*) exit 0 ;;  # listing the tests, not running them
esac
if ! tr -d '\r' <"$log" | grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.$'; then
  echo "FAIL: $1 ended with status 0 but ran no test (no closing line \"[  PASSED  ] N tests.\")"
  exit 1
fi
