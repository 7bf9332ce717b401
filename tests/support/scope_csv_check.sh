# Sourced by the operator's runs that check the Scope's sampling from the CSV the program saved
# (Linux and Wine). The caller defines ok and fail.

# check_scope_csv <file>: the Scope's 10 s window of drive axis 1 alone, with no gap over
# VEXO_SCOPE_MAX_GAP_MS (50 ms unless set) between two valid samples, and a move in it. time_s
# counts back from the window's end; a sample with nothing read has empty fields, a missed deadline
# no row.
check_scope_csv() {
  local csv=$1 max_gap_ms=${VEXO_SCOPE_MAX_GAP_MS:-50} header rows valid first last widest rise
  local fastest
  if [ ! -s "$csv" ]; then
    fail "Save CSV wrote nothing at $csv"
    return
  fi
  header=$(head -n 1 "$csv" | tr -d '\r')
  [ "$header" = "time_s,axis1_position_counts,axis1_velocity_counts_per_s" ] &&
    ok "the CSV holds axis 1 alone, the panel's axis" || fail "the CSV's header is '$header'"
  read -r rows valid first last widest rise fastest < <(tr -d '\r' <"$csv" | awk -F, '
    NR == 1 { next }
    { rows++; if (rows == 1) first = $1; last = $1 }
    $2 != "" {
      valid++
      if (valid == 1) start = $2
      else if ($1 - previous > widest) widest = $1 - previous
      previous = $1
      end = $2
      if ($3 + 0 > fastest) fastest = $3 + 0
    }
    END { printf "%d %d %s %s %.3f %d %d\n", rows, valid, first, last, widest, end - start, fastest }')
  echo "CSV: $rows rows from $first s to $last s, $valid valid, widest gap between valid" \
    "samples $widest s, position rose $rise counts, fastest $fastest counts/s"
  awk -v f="$first" -v l="$last" 'BEGIN { exit !(f <= -9.95 && l == 0) }' &&
    ok "it spans the 10 s window ($first s to $last s)" || fail "it spans $first s to $last s"
  awk -v w="$widest" -v v="$valid" -v m="$max_gap_ms" 'BEGIN { exit !(v >= 2 && w <= m / 1000) }' &&
    ok "no gap over $max_gap_ms ms between its $valid valid samples (widest $widest s)" ||
    fail "a gap of $widest s between valid samples ($max_gap_ms ms at most); $valid valid of $rows"
  [ "$rise" -gt 0 ] && [ "$fastest" -gt 0 ] &&
    ok "it holds the move: +$rise counts, up to $fastest counts/s" ||
    fail "no move in it (rose $rise counts, fastest $fastest counts/s)"
}
