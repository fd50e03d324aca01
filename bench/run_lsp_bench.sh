#!/usr/bin/env bash
# The language server's rows: the index of a generated workspace, the
# answers after a one-line change of a 10,000-line program, and the peak
# memory, through the client session lsp_session writes and replays.
#
#   bench/run_lsp_bench.sh [-n RUNS] BUILD_DIR
#
#   BUILD_DIR   a configured and built tree (src/trevica, bench/lsp_session)
#   -n RUNS     replays per row (default 5)
#
# Rows: "all cores" (trevica --lsp as it is) and "2 cores" (under taskset
# -c 0,1). Prints, per row, each run's figures and the medians, then the
# targets: index under 1 s (3 s on 2 cores), every answer within 20 ms,
# peak RSS under 300 MiB. Exits 1 when a replay failed.
set -euo pipefail
runs=5
while getopts "n:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[[ $# -eq 1 ]] || { sed -n '2,14p' "$0" >&2; exit 2; }
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/lsp_session" gen "$work" >&2
# The files into the page cache.
find "$work/ws" -type f -exec cat {} + > /dev/null
failed=0
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
printf '%-10s %10s %14s %14s\n' row index_s max_answer_ms peak_MiB
for row in "all cores" "2 cores"; do
  prefix=()
  [[ $row == "2 cores" ]] && prefix=(taskset -c 0,1)
  : > "$work/runs"
  for ((i = 1; i <= runs; i++)); do
    if ! "$build/bench/lsp_session" replay "$work/session.lsp" "${prefix[@]}" \
         "$build/src/trevica" --lsp >> "$work/runs" 2> "$work/err"; then
      cat "$work/err" >&2
      failed=1
    fi
  done
  echo "$row runs (index_s max_answer_ms rounds peak_KiB status):" >&2
  sed 's/^/  /' "$work/runs" >&2
  printf '%-10s %10s %14s %14s\n' "$row" \
    "$(cut -d' ' -f1 "$work/runs" | median)" \
    "$(cut -d' ' -f2 "$work/runs" | median)" \
    "$(cut -d' ' -f4 "$work/runs" | sort -g | tail -n 1 | awk '{ printf "%.1f", $1 / 1024 }')"
done
echo "targets: index < 1 s on all cores, < 3 s on 2; each answer < 20 ms; peak < 300 MiB"
exit "$failed"
