#!/usr/bin/env bash
# Runs vexo-drive's help texts, their examples, the README's examples and a set of bad arguments
# against the simulated controller, and keeps each case's standard output, error output and exit
# status, so that a change meant to leave the tool's behaviour alone can be held against the tool
# before it.
#
#   tools/compare_cli_output.sh record BIN_DIR OUT_DIR [CASES]
#       BIN_DIR holds vexo-drive and ZerkaEcatSdk.DLL (build/test/bin); one folder per case in
#       OUT_DIR: command, stdout, stderr, status
#   tools/compare_cli_output.sh compare BEFORE_DIR AFTER_DIR
#       the cases whose output differs, with the difference; exit status 1 when any does
#
# CASES (default tools/compare_cli_output_cases.txt) has one shell command line a line, run by bash
# in an empty folder of its own with BIN_DIR first on PATH, standard input from /dev/null unless the
# line gives its own; # starts a comment line. The folder holds cli/examples (the repository's) and
# the files of tools/compare_cli_output_files/, for the README's sessions that name them.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")

record() {
  local bin_dir out_dir cases
  bin_dir=$(cd "$1" && pwd)
  out_dir=$2
  cases=${3:-$here/compare_cli_output_cases.txt}
  [[ -x $bin_dir/vexo-drive ]] || { echo "no vexo-drive in $bin_dir" >&2; exit 2; }
  mkdir -p "$out_dir"
  out_dir=$(cd "$out_dir" && pwd)
  local number=0 line scratch case_dir
  while IFS= read -r line || [[ -n $line ]]; do
    [[ -z $line || $line == \#* ]] && continue
    number=$((number + 1))
    case_dir=$(printf '%s/%03d' "$out_dir" "$number")
    mkdir -p "$case_dir"
    printf '%s\n' "$line" >"$case_dir/command"
    scratch=$(mktemp -d)
    mkdir -p "$scratch/cli"
    ln -s "$repo/cli/examples" "$scratch/cli/examples"
    cp "$here"/compare_cli_output_files/* "$scratch/"
    local status=0
    (cd "$scratch" && PATH="$bin_dir:$PATH" timeout 120 bash -c "$line" \
      >"$case_dir/stdout" 2>"$case_dir/stderr" </dev/null) || status=$?
    echo "$status" >"$case_dir/status"
    rm -rf "$scratch"
  done <"$cases"
  echo "$number cases recorded in $out_dir"
}

compare() {
  local before=$1 after=$2 differing=0 case_dir name part
  for case_dir in "$before"/*/; do
    name=$(basename "$case_dir")
    if [[ ! -d $after/$name ]]; then
      echo "== $name: missing after: $(cat "$case_dir/command")"
      differing=$((differing + 1))
      continue
    fi
    if ! cmp -s "$case_dir/command" "$after/$name/command"; then
      echo "== $name: another command after: $(cat "$after/$name/command")"
      differing=$((differing + 1))
      continue
    fi
    local same=1
    for part in stdout stderr status; do
      cmp -s "$case_dir/$part" "$after/$name/$part" || same=0
    done
    ((same)) && continue
    differing=$((differing + 1))
    echo "== $name: $(cat "$case_dir/command")"
    for part in stdout stderr status; do
      diff -u --label "before/$part" --label "after/$part" "$case_dir/$part" \
        "$after/$name/$part" || true
    done
  done
  echo "$differing of $(ls -d "$before"/*/ | wc -l) cases differ"
  ((differing == 0))
}

case ${1:-} in
  record) shift; record "$@" ;;
  compare) shift; compare "$@" ;;
  *) sed -n '2,17p' "$0" >&2; exit 2 ;;
esac
