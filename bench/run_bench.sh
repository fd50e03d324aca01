#!/usr/bin/env bash
# Benchmarks trevica against the cost of simply reading or copying the same
# data, and prints one table.
#
#   bench/run_bench.sh [-n RUNS] [-r ROWS] [-t TREVICA] [-k] BUILD_DIR
#
#   BUILD_DIR   a configured and built tree (it must hold src/trevica,
#               bench/gen_workloads and bench/timed_run)
#   -n RUNS     measured runs of each command per row (default 5, at least 1)
#   -r ROWS     rows to run, comma separated, from tiny,W1,W1/10,W2,W2/10,
#               W3,W4,W1m,W1m/10,W5,W5/10,W5m,W5m/10,W6m,W6m/10,W3m,W4m,
#               W7m,W7m/10,W1u,W1u/10,W5u,W5u/10,W8,W8m
#               (default all but W8 and W8m, whose input takes 1.2 GB of
#               disk)
#   -t TREVICA  the program to measure instead of BUILD_DIR/src/trevica
#   -k          keep the temporary directory with the inputs and charts
#
# The inputs are generated into a fresh directory from mktemp -d (under
# $TMPDIR when set) and removed at the end. Per row, trevica and the floor
# command run once each unmeasured (to warm the page cache and to produce
# the chart the W2 floor copies), then RUNS times each, alternating. The
# table gives the median wall times, their ratio and trevica's peak
# resident memory over all its runs.
#
#   tiny        trevica TINY.CBL          floor: wc -l TINY.CBL
#   W1, W1/10   trevica W1.CBL            floor: wc -l W1.CBL
#   W2, W2/10   trevica W2.CBL /T         floor: cat CHART > NEWFILE, where
#                                           CHART is a copy of trevica's chart
#   W3          trevica '*.CBL'           floor: cat *.CBL
#   W4          find . -type f -name '*.cbl' -exec trevica {} +
#                                         floor: the same find with cat
#   W5, W5/10   trevica W5.CBL            floor: wc -l W5.CBL
#   W1m, W5m    trevica --modern W1.CBL or W5.CBL   floor: wc -l
#   (and /10)
#   W6m, W6m/10 trevica --modern W6.CBL  floor: wc -l
#   W3m, W4m    W3 and W4 with trevica --modern
#   W1u, W5u    trevica --unreachable W1.CBL or W5.CBL   floor: wc -l
#   (and /10)
#   W7m, W7m/10 trevica --modern -I cpy '*.CBL'
#                                         floor: cat *.CBL cpy/*.cpy (the
#                                           programs and each copybook once)
#   W8, W8m     trevica -R --graph=json --level=program . (W8m with
#               --modern)                 floor: find . -type f -exec cat {} +
# W5 is W1 with paragraph headers instead of section headers; its rows
# check only that the runs succeed. W6 is W5 with the paragraphs of W5/10
# at both sizes, each repeating all of its section's links: the same
# --modern model at full size and at a tenth. W7's programs COPY 20 of the
# 200 copybooks in cpy/ each; W7/10 is its first 200 programs with the same
# copybooks, so the run's copybook searches are the same and only the
# programs and COPY statements are a tenth. W8 is an estate of 20,000
# programs in nested directories and 2,000 jobs and 100 procedures of JCL
# that start them; its row checks the counts of the program graph.
# Standard output of every command goes to /dev/null, except for the W2
# floor (its new file) and the tiny row, whose two commands write to files
# in a UTF-8 locale (LC_ALL=C.UTF-8) so that the console is converted. The exit status is 1 when a chart does not have the
# shape the generator planned (the table is still printed), 2 on bad usage.
set -euo pipefail

usage() {
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0" >&2
  exit 2
}

runs=5
rows_arg="tiny,W1,W1/10,W2,W2/10,W3,W4,W1m,W1m/10,W5,W5/10,W5m,W5m/10,W6m,W6m/10,W3m,W4m,W7m,W7m/10,W1u,W1u/10,W5u,W5u/10"
trevica=""
keep=0
while getopts ":n:r:t:kh" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    r) rows_arg=$OPTARG ;;
    t) trevica=$OPTARG ;;
    k) keep=1 ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[[ $# -eq 1 ]] || usage
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "run_bench: -n needs a positive number" >&2; exit 2; }

build=$(cd "$1" && pwd -P) || { echo "run_bench: no build directory $1" >&2; exit 2; }
gen=$build/bench/gen_workloads
timed=$build/bench/timed_run
if [[ -z $trevica ]]; then
  trevica=$build/src/trevica
elif [[ $trevica != /* ]]; then
  trevica=$(command -v "$trevica" || true)
fi
for exe in "$gen" "$timed" "$trevica"; do
  [[ -n $exe && -x $exe ]] || { echo "run_bench: missing executable ${exe:-(trevica)}; build first" >&2; exit 2; }
done

IFS=',' read -r -a rows <<< "$rows_arg"
for row in "${rows[@]}"; do
  case $row in tiny|W1|W1/10|W2|W2/10|W3|W4|W1m|W1m/10|W5|W5/10|W5m|W5m/10|W6m|W6m/10|W3m|W4m|W7m|W7m/10|W1u|W1u/10|W5u|W5u/10|W8|W8m) ;; *) echo "run_bench: unknown row $row" >&2; exit 2 ;; esac
done
# The inputs to generate: a modern or unreachable row reads the input of
# its plain row.
input_row() { local r=${1/m/}; echo "${r/u/}"; }
gen_rows=()
for row in "${rows[@]}"; do
  input=$(input_row "$row")
  [[ " ${gen_rows[*]} " == *" $input "* ]] || gen_rows+=("$input")
done

work=$(mktemp -d -t trevica-bench.XXXXXXXX)
cleanup() {
  if [[ $keep -eq 1 ]]; then
    echo "inputs and charts kept in $work" >&2
  else
    rm -rf -- "$work"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "generating inputs in $work ..." >&2
"$gen" "$work" "${gen_rows[@]}" > "$work/manifest.txt"

# manifest ROW KEY: one field of the generator's line for ROW.
manifest() {
  awk -v row="$1" -v key="$2" '
    { delete f; for (i = 1; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = substr($i, length(kv[1]) + 2) } }
    f["row"] == row { print f[key]; exit }' "$work/manifest.txt"
}

# median of the numbers on stdin
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

line_count() {  # line_count FILE: its number of lines, or "none"
  if [[ -f $1 ]]; then wc -l < "$1"; else echo none; fi
}

failed=0
check() {  # check WHAT GOT WANT
  if [[ $2 == "$3" ]]; then
    printf '  check %-28s %s (planned %s) ok\n' "$1" "$2" "$3" >&2
  else
    printf '  check %-28s %s (planned %s) MISMATCH\n' "$1" "$2" "$3" >&2
    failed=1
  fi
}

declare -A t_med f_med rss_max units floor_name
floor_dir=$work/floor
mkdir -p "$floor_dir"

# Whether trevica charts every file named on its command line or only the
# first: W4's chart count can be checked only in the first case.
charts_all=0
if [[ " ${rows[*]} " == *" W4 "* || " ${rows[*]} " == *" W4m "* ]]; then
  probe=$work/probe
  mkdir -p "$probe"
  printf '       PROCEDURE DIVISION.\n       A SECTION.\n           PERFORM B.\n' > "$probe/A.cbl"
  cp "$probe/A.cbl" "$probe/B.cbl"
  (cd "$probe" && "$trevica" A.cbl B.cbl > /dev/null 2>&1) || true
  [[ -f $probe/B.HRC ]] && charts_all=1
fi

for row in "${rows[@]}"; do
  path=$(manifest "$(input_row "$row")" path)
  run_env=()  # environment settings of both commands
  quiet=0  # 1: trevica's standard error is not shown
  case $row in
    tiny)
      dir=$work/$(dirname "$path")
      run_env=(LC_ALL=C.UTF-8)
      trev_cmd=(-o "$floor_dir/tiny.trevica.out" -- "$trevica" TINY.CBL)
      floor_cmd=(-o "$floor_dir/tiny.wc.out" -- wc -l TINY.CBL)
      floor_name[$row]="wc -l (UTF-8, to a file)"
      ;;
    W1|W1/10)
      dir=$work/$(dirname "$path")
      trev_cmd=("$trevica" W1.CBL)
      floor_cmd=(wc -l W1.CBL)
      floor_name[$row]="wc -l"
      ;;
    W2|W2/10)
      dir=$work/$(dirname "$path")
      trev_cmd=("$trevica" W2.CBL /T)
      tag=${row//\//_}
      floor_cmd=(-o "$floor_dir/$tag.out.HRC" -- cat "$floor_dir/$tag.in.HRC")
      floor_name[$row]="cat chart > file"
      ;;
    W5|W5/10)
      dir=$work/$(dirname "$path")
      trev_cmd=("$trevica" W5.CBL)
      floor_cmd=(wc -l W5.CBL)
      floor_name[$row]="wc -l"
      ;;
    W1m|W1m/10|W5m|W5m/10|W6m|W6m/10)
      dir=$work/$(dirname "$path")
      input=$(basename "$path")
      trev_cmd=("$trevica" --modern "$input")
      floor_cmd=(wc -l "$input")
      floor_name[$row]="wc -l"
      ;;
    W1u|W1u/10|W5u|W5u/10)
      dir=$work/$(dirname "$path")
      input=$(basename "$path")
      trev_cmd=("$trevica" --unreachable "$input")
      floor_cmd=(wc -l "$input")
      floor_name[$row]="wc -l"
      ;;
    W3|W3m)
      dir=$work/$path
      trev_cmd=("$trevica" '*.CBL')
      [[ $row == W3m ]] && trev_cmd=("$trevica" --modern '*.CBL')
      floor_cmd=()  # filled in below, inside the directory
      floor_name[$row]="cat *.CBL"
      ;;
    W7m|W7m/10)
      dir=$work/$path
      trev_cmd=("$trevica" --modern -I cpy '*.CBL')
      floor_cmd=()  # filled in below, inside the directory
      floor_name[$row]="cat *.CBL cpy/*.cpy"
      ;;
    W8|W8m)
      dir=$work/$path
      trev_cmd=("$trevica" -R --graph=json --level=program .)
      [[ $row == W8m ]] && trev_cmd=("$trevica" --modern -R --graph=json --level=program .)
      floor_cmd=(find . -type f -exec cat {} +)
      floor_name[$row]="find -type f -exec cat {} +"
      ;;
    W4|W4m)
      dir=$work/$path
      trev_cmd=(find . -type f -name '*.cbl' -exec "$trevica" {} +)
      [[ $row == W4m ]] && trev_cmd=(find . -type f -name '*.cbl' -exec "$trevica" --modern {} +)
      floor_cmd=(find . -type f -name '*.cbl' -exec cat {} +)
      floor_name[$row]="find -exec cat {} +"
      # A trevica that charts only its first argument says so on every run.
      ((charts_all)) || quiet=1
      ;;
  esac
  cd "$dir"
  if [[ $row == W3 || $row == W3m ]]; then
    files=(*.CBL)
    floor_cmd=(cat "${files[@]}")
  fi
  if [[ $row == W7m || $row == W7m/10 ]]; then
    files=(*.CBL cpy/*.cpy)
    floor_cmd=(cat "${files[@]}")
  fi

  echo "$row: warming up" >&2
  read -r _ _ status < <(env "${run_env[@]}" "$timed" "${trev_cmd[@]}")
  [[ $status == 0 ]] || { echo "  trevica exited with status $status" >&2; failed=1; }
  case $row in
    W1|W1/10)
      check "$row chart lines" "$(line_count W1.HRC)" "$(manifest "$row" chart_lines)"
      check "$row heading link count" \
        "$(head -n 1 W1.HRC 2>/dev/null | sed -n 's/.*LINK-TBL =\([0-9]*\)\/1000.*/\1/p')" \
        "$(printf '%04d' "$(manifest "$row" links)")"
      units[$row]=$(manifest "$row" bytes)
      ;;
    W2|W2/10)
      lines=$(line_count W2.HRC)
      check "$row chart lines" "$lines" "$(manifest "$row" chart_lines)"
      if [[ -f W2.HRC ]]; then
        cp W2.HRC "$floor_dir/$tag.in.HRC"
      else
        : > "$floor_dir/$tag.in.HRC"
      fi
      units[$row]=$lines
      ;;
    tiny)
      check "$row chart lines" "$(line_count TINY.HRC)" "$(manifest "$row" chart_lines)"
      units[$row]=1
      ;;
    W3m|W4m)
      units[$row]=$(manifest "${row/m/}" files)
      ;;
    W8|W8m)
      # The graph holds every program, job and procedure the estate has.
      "$timed" -o "$work/w8.json" -- "${trev_cmd[@]}" > /dev/null 2>&1
      for kind in program job proc; do
        check "$row $kind nodes" \
          "$(python3 -c 'import json,sys; print(sum(p["kind"] == sys.argv[2] for p in json.load(open(sys.argv[1]))["programs"]))' "$work/w8.json" "$kind" 2>/dev/null || echo none)" \
          "$(manifest W8 "${kind}s")"
      done
      # With --modern the calls through WS-PGM-NAME reach the program its
      # VALUE names. (The default mode does not resolve names, and records
      # no call of the programs without sections.)
      if [[ $row == W8m ]]; then
        check "$row programs calling via value" \
          "$(python3 -c 'import json,sys; print(len({c["from"] for c in json.load(open(sys.argv[1]))["calls"] if c["via"] == "value"}))' "$work/w8.json" 2>/dev/null || echo none)" \
          "$(manifest W8 data_name_calls)"
      fi
      rm -f "$work/w8.json"
      units[$row]=$(manifest W8 files)
      ;;
    W7m|W7m/10)
      # The chart lines hold the units and links the copybooks bring in:
      # without COPY followed they do not come out as planned.
      charts=(*.HRC)
      [[ -e ${charts[0]} ]] || charts=()
      check "$row chart files" "${#charts[@]}" "$(manifest "${row/m/}" files)"
      check "$row chart lines (all files)" \
        "$( ((${#charts[@]})) && cat "${charts[@]}" | wc -l || echo 0)" "$(manifest "${row/m/}" chart_lines)"
      units[$row]=$(manifest "${row/m/}" files)
      ;;
    W4)
      n_charts=$(find . -type f -name '*.HRC' | wc -l)
      if ((charts_all)); then
        check "$row chart files" "$n_charts" "$(manifest "$row" files)"
      else
        echo "  note: $trevica charts only its first argument; W4 charted $n_charts of $(manifest "$row" files) files" >&2
      fi
      units[$row]=$(manifest "$row" files)
      ;;
    W3)
      charts=(*.HRC)
      [[ -e ${charts[0]} ]] || charts=()
      check "$row chart files" "${#charts[@]}" "$(manifest "$row" files)"
      check "$row chart lines (all files)" \
        "$( ((${#charts[@]})) && cat "${charts[@]}" | wc -l || echo 0)" "$(manifest "$row" chart_lines)"
      units[$row]=$(manifest "$row" files)
      ;;
    *)
      units[$row]=$(manifest "$(input_row "$row")" bytes)
      ;;
  esac
  env "${run_env[@]}" "$timed" "${floor_cmd[@]}" > /dev/null

  t_list=() f_list=() rss=0
  for ((i = 1; i <= runs; i++)); do
    # (Opening /dev/stderr anew would truncate a log file that standard
    # error is written to.)
    if ((quiet)); then
      read -r wall kib status < <(env "${run_env[@]}" "$timed" "${trev_cmd[@]}" 2> /dev/null)
    else
      read -r wall kib status < <(env "${run_env[@]}" "$timed" "${trev_cmd[@]}")
    fi
    [[ $status == 0 ]] || { echo "  trevica exited with status $status" >&2; failed=1; }
    t_list+=("$wall")
    ((kib > rss)) && rss=$kib
    read -r wall _ status < <(env "${run_env[@]}" "$timed" "${floor_cmd[@]}")
    [[ $status == 0 ]] || { echo "  floor command exited with status $status" >&2; failed=1; }
    f_list+=("$wall")
  done
  t_med[$row]=$(printf '%s\n' "${t_list[@]}" | median)
  f_med[$row]=$(printf '%s\n' "${f_list[@]}" | median)
  rss_max[$row]=$rss
  echo "  trevica runs: ${t_list[*]}" >&2
  echo "  floor runs:   ${f_list[*]}" >&2
  cd "$work"
done

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -n 1)
echo
echo "trevica benchmark, $(date '+%Y-%m-%d %H:%M'), $(nproc) cores${cpu:+, $cpu}"
echo "trevica: $trevica; $runs measured runs per command, medians of wall time"
echo
printf '%-8s %12s %12s %8s %8s %14s  %s\n' workload trevica_s floor_s ratio target trevica_MiB floor
for row in "${rows[@]}"; do
  case $row in
    tiny|W1/10|W7m|W8|W8m) target="<= 1.5" ;;
    W1|W2|W4) target="<= 2.0" ;;
    W3|W1m|W5m) target="<= 3.0" ;;
    *) target="-" ;;
  esac
  awk -v r="$row" -v t="${t_med[$row]}" -v f="${f_med[$row]}" -v k="${rss_max[$row]}" \
      -v tg="$target" -v fl="${floor_name[$row]}" 'BEGIN {
    printf "%-8s %12.4f %12.4f %8s %8s %14.1f  %s\n", r, t, f,
           (f > 0 ? sprintf("%.2f", t / f) : "n/a"), tg, k / 1024, fl }'
done

growth() {  # growth FULL TENTH SCALE UNIT_NAME MEMORY_TARGET
  local full=$1 tenth=$2
  [[ -n ${t_med[$full]:-} && -n ${t_med[$tenth]:-} ]] || return 0
  awk -v a="${t_med[$full]}" -v ua="${units[$full]}" -v b="${t_med[$tenth]}" -v ub="${units[$tenth]}" \
      -v s="$3" -v u="$4" -v mt="$5" -v fa="$full" -v fb="$tenth" \
      -v ka="${rss_max[$full]}" -v kb="${rss_max[$tenth]}" 'BEGIN {
    if (ua <= 0 || ub <= 0 || b <= 0) { printf "%s vs %s: no units to compare\n", fa, fb; exit }
    pa = a / ua * s; pb = b / ub * s
    printf "growth %-5s vs %-5s: %.3f vs %.3f %s -> %.2f (target <= 1.1)\n", fa, fb, pa, pb, u, pa / pb
    printf "memory %-5s vs %-5s: %.1f vs %.1f MiB, difference %.1f MiB (%s)\n",
           fa, fb, ka / 1024, kb / 1024, (ka - kb) / 1024, mt }'
}
echo
growth W1 W1/10 1e9 "ns per input byte" "target <= 1.0, each <= 8"
growth W2 W2/10 1e9 "ns per chart line" "target <= 1.0, each <= 8"
for row in W3 W4 W3m W4m; do
  if [[ -n ${t_med[$row]:-} ]]; then
    awk -v r="$row" -v t="${t_med[$row]}" -v n="${units[$row]}" 'BEGIN { printf "%s: %.1f us per file\n", r, t / n * 1e6 }'
  fi
done
growth W1m W1m/10 1e9 "ns per input byte" "its model has ten times the units and links"
growth W5 W5/10 1e9 "ns per input byte" "target <= 1.0, each <= 8"
growth W5m W5m/10 1e9 "ns per input byte" "its model has ten times the units and links"
growth W6m W6m/10 1e9 "ns per input byte" "target <= 1.0: the same model, a tenth of the lines"
growth W7m W7m/10 1e6 "us per program" "target <= 1.0: the same copybooks, a tenth of the programs"
if [[ -n ${t_med[W4]:-} ]] && ((!charts_all)); then
  echo "(W4: this trevica charts only the first file of its command line, so W4 measures far less work than planned)"
fi
for row in W8 W8m; do
  if [[ -n ${rss_max[$row]:-} ]]; then
    awk -v r="$row" -v k="${rss_max[$row]}" 'BEGIN { printf "memory %s: %.1f MiB (target < 256)\n", r, k / 1024 }'
  fi
done
if [[ -n ${rss_max[W1]:-} ]]; then
  echo "(peak RSS includes the ~1 MiB of the launcher held between fork and exec; see timed_run /bin/true)"
fi
if [[ $failed -ne 0 ]]; then
  echo "WARNING: some charts did not come out as planned or a command failed; see the checks above" >&2
  exit 1
fi
