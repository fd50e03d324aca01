#!/usr/bin/env bash
# Runs two trevica executables on the same inputs and compares, byte for
# byte with cmp, everything each run produces: every file left in its
# directory (the .HRC charts, and the sources, which must come out as they
# went in), standard output, standard error and the exit status.
#
#   bench/compare_outputs.sh [-w WORKLOAD_DIR] [-s SAMPLES_DIR] [-k] BASE_TREVICA NEW_TREVICA
#
#   BASE_TREVICA     the reference executable
#   NEW_TREVICA      the executable to check against it
#   -w WORKLOAD_DIR  also compare on the bench workloads that
#                    bench/gen_workloads wrote into WORKLOAD_DIR (W1, W1/10,
#                    W5, some W3 files, and W2/10, W6/10 and some W4 files
#                    where present); generating them is the caller's business
#   -s SAMPLES_DIR   the real programs to compare on (default: the
#                    shared/samples folder beside the project, when it exists)
#   -k               keep the temporary directory: case/N/ holds case N's
#                    command line (case.txt) and, for base/ and new/, the
#                    inputs and charts (t/), stdout, stderr and status
# Options may come before or after the two executables.
#
# Each case runs both executables with the same arguments, the same locale
# and the same relative targets, each in a fresh copy of its inputs inside a
# temporary directory from mktemp -d (under $TMPDIR when set), standard input
# from /dev/null. The inputs are copied from the project's fixtures
# (src/legacy/testdata, src/testdata/**, src/graph/testdata,
# examples/PAYROLL.CBL) and the samples (*.cbl, *.cob and the folders beside
# them); the originals are only read. Per source file, in the default mode
# and with --modern: no option and /T in LC_ALL=C and LC_ALL=C.UTF-8; then in
# C.UTF-8 a /H list (the first section the reference's JSON names, alone,
# with .L and with /T, and a called program), --brief (with and without /T),
# --graph=json (also in C), --graph=dot, --graph=mermaid, --callers= of a
# performed name (with and without /T), and --free with --modern. Per folder
# of fixtures: all its sources as targets, a quoted wildcard, and
# --graph=json, --graph=mermaid and --callers= over all of them. Then a few
# command lines of their own: none, --help, /?, --version, unknown options, a
# missing file, a wildcard that matches nothing, two targets, one target
# twice, a chart file as a target, and --graph=svg.
#
# Prints one line per case that differs (input, locale and command line,
# which outputs differ) and a closing line "compare: N cases, M differ".
# The exit status is 0 when nothing differs, 1 when something does, 2 on bad
# usage.
set -euo pipefail

usage() {
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0" >&2
  exit 2
}

here=$(cd "$(dirname "$0")" && pwd -P)
root=$(dirname "$here")
workloads=""
samples=""
keep=0
exes=()
while [[ $# -gt 0 ]]; do
  case $1 in
    -w) [[ $# -ge 2 ]] || usage; workloads=$2; shift 2 ;;
    -s) [[ $# -ge 2 ]] || usage; samples=$2; shift 2 ;;
    -k) keep=1; shift ;;
    -h|--help) usage ;;
    -*) echo "compare: unknown option $1" >&2; usage ;;
    *) exes+=("$1"); shift ;;
  esac
done
[[ ${#exes[@]} -eq 2 ]] || usage

abs_exe() {  # abs_exe NAME: the absolute path of an executable
  local p=$1
  if [[ $p != */* ]]; then p=$(command -v "$p" || true); fi
  [[ -n $p && -x $p && -f $p ]] || { echo "compare: no executable ${1}" >&2; exit 2; }
  echo "$(cd "$(dirname "$p")" && pwd -P)/$(basename "$p")"
}
base=$(abs_exe "${exes[0]}")
new=$(abs_exe "${exes[1]}")
if [[ -n $workloads ]]; then
  [[ -d $workloads ]] || { echo "compare: no workload directory $workloads" >&2; exit 2; }
  workloads=$(cd "$workloads" && pwd -P)
fi
if [[ -z $samples && -d $(dirname "$0")/../../shared/samples ]]; then
  samples=$(dirname "$0")/../../shared/samples
fi
if [[ -n $samples ]]; then
  [[ -d $samples ]] || { echo "compare: no samples directory $samples" >&2; exit 2; }
  samples=$(cd "$samples" && pwd -P)
fi
to=()
if command -v timeout > /dev/null; then to=(timeout 300); fi

tmp=$(mktemp -d -t trevica-compare.XXXXXXXX)
cleanup() {
  if [[ $keep -eq 1 ]]; then
    echo "compare: temporary directory kept in $tmp" >&2
  else
    rm -rf -- "$tmp"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

cases=0
differ=0

# run_side EXE DIR LOCALE ARG...: one run inside DIR/t, its console and
# status beside it.
run_side() {
  local exe=$1 dir=$2 locale=$3 rc=0
  shift 3
  (cd "$dir/t" && LC_ALL=$locale "${to[@]}" "$exe" "$@" < /dev/null > "$dir/stdout" 2> "$dir/stderr") || rc=$?
  echo "$rc" > "$dir/status"
}

# run_case LABEL STAGE LOCALE ARG...: stages both sides' inputs with the
# function STAGE (called with the side's input directory), runs both
# executables and compares what they left.
run_case() {
  local label=$1 stage=$2 locale=$3
  shift 3
  cases=$((cases + 1))
  local dir=$tmp/case/$cases side
  for side in base new; do
    mkdir -p "$dir/$side/t"
    "$stage" "$dir/$side/t"
  done
  local cmd
  printf -v cmd ' %q' "$@"
  echo "$label | LC_ALL=$locale trevica$cmd" > "$dir/case.txt"
  run_side "$base" "$dir/base" "$locale" "$@"
  run_side "$new" "$dir/new" "$locale" "$@"
  local what=() out f
  for out in stdout stderr status; do
    cmp -s "$dir/base/$out" "$dir/new/$out" || what+=("$out")
  done
  while IFS= read -r f; do
    if [[ ! -e $dir/base/t/$f && ! -L $dir/base/t/$f ]]; then
      what+=("$f (only new)")
    elif [[ ! -e $dir/new/t/$f && ! -L $dir/new/t/$f ]]; then
      what+=("$f (only base)")
    else
      cmp -s "$dir/base/t/$f" "$dir/new/t/$f" || what+=("$f")
    fi
  done < <( (cd "$dir/base/t" && find . ! -type d; cd "$dir/new/t" && find . ! -type d) | sed 's|^\./||' | LC_ALL=C sort -u)
  if [[ ${#what[@]} -gt 0 ]]; then
    differ=$((differ + 1))
    local list=""
    for f in "${what[@]}"; do list+="${list:+, }$f"; done
    echo "differs: $label | LC_ALL=$locale trevica$cmd | $list"
  fi
  if [[ $keep -eq 0 ]]; then
    rm -rf -- "$dir"
  elif [[ ${#what[@]} -eq 0 && $stage == stage_workload* ]]; then
    # the copies of large sources are of no use once they matched
    find "$dir" -type f ! -name '*.HRC' ! -name stdout ! -name stderr ! -name status ! -name case.txt -delete
  fi
}

# ---- inputs: fresh copies of the fixtures, one folder per group ----------

in=$tmp/in
mkdir -p "$in"
groups=()
add_group() {  # add_group NAME FILE...: a folder of inputs
  local name=$1
  shift
  [[ $# -gt 0 ]] || return 0
  mkdir -p "$in/$name"
  cp -R -- "$@" "$in/$name/"
  groups+=("$name")
}
shopt -s nullglob
add_group legacy "$root"/src/legacy/testdata/*
for d in "$root"/src/testdata/*/; do
  add_group "testdata-$(basename "$d")" "$d"*
done
plain_files=()
for f in "$root"/src/testdata/*; do [[ -f $f ]] && plain_files+=("$f"); done
add_group testdata "${plain_files[@]}"
add_group graph-testdata "$root"/src/graph/testdata/*
add_group examples "$root"/examples/PAYROLL.CBL
if [[ -n $samples ]]; then
  add_group samples "$samples"/*
else
  echo "compare: no shared/samples beside the project and no -s: samples skipped" >&2
fi
shopt -u nullglob

# The sources of a group: its files (not its subfolders, which the samples'
# copybooks and jobs fill); for the samples only *.cbl and *.cob.
group_sources() {
  local g=$1 f
  for f in "$in/$g"/*; do
    [[ -f $f ]] || continue
    if [[ $g == samples ]]; then
      case $f in *.cbl|*.cob) ;; *) continue ;; esac
    fi
    basename "$f"
  done
}

cur_group=""
cur_file=""
stage_file() { cp -- "$in/$cur_group/$cur_file" "$1/"; }
stage_group() { cp -R -- "$in/$cur_group/." "$1/"; }

# first_match REGEX SED_SCRIPT: the first match of REGEX in $json, edited.
first_match() { grep -oE "$1" <<< "$json" | head -n 1 | sed -E "$2" || true; }

# pick_names MODE_ARG... -- FILE...: sets hide (the first section, else
# the first unit, else the first performed name), call (the first called
# program) and callee (the first performed name) from the reference's JSON
# document of cur_group's FILEs, taking only names in plain ASCII (a name the
# default mode reads from UTF-8 bytes is not the source's own bytes in the
# JSON); a name found nowhere when there is none.
pick_names() {
  local mode_args=() files=() scratch=$tmp/pick json f
  while [[ $1 != -- ]]; do mode_args+=("$1"); shift; done
  shift
  files=("$@")
  rm -rf -- "$scratch"
  mkdir -p "$scratch"
  for f in "${files[@]}"; do cp -- "$in/$cur_group/$f" "$scratch/"; done
  json=$(cd "$scratch" && LC_ALL=C.UTF-8 "$base" "${mode_args[@]}" --graph=json "${files[@]}" 2> /dev/null < /dev/null || true)
  rm -rf -- "$scratch"
  local name='[A-Za-z0-9-]+'
  callee=$(first_match "\"to\": \"$name\", \"thru\": [^,]*, \"verb\": \"perform\"" 's/^"to": "//; s/".*//')
  call=$(first_match '"to": "(\\.|[^"\\])*", "thru": [^,]*, "verb": "call"' 's/^"to": "//; s/", "thru".*//; s/\\"/"/g; s/\\\\/\\/g')
  hide=$(first_match "\{\"name\": \"$name\", \"kind\": \"section\"" 's/^\{"name": "//; s/".*//')
  [[ -n $hide ]] || hide=$(first_match "\{\"name\": \"$name\", \"kind\": \"[a-z]+\"" 's/^\{"name": "//; s/".*//')
  [[ -n $hide ]] || hide=${callee:-NO-SUCH-SECTION}
  [[ -n $callee ]] || callee=${call:-$hide}
}

# ---- every source file, both modes ---------------------------------------

for g in "${groups[@]}"; do
  cur_group=$g
  mapfile -t sources < <(group_sources "$g")
  for cur_file in "${sources[@]}"; do
    label=$g/$cur_file
    for mode in default modern; do
      m=()
      if [[ $mode == modern ]]; then m=(--modern); fi
      pick_names "${m[@]}" -- "$cur_file"
      for loc in C C.UTF-8; do
        run_case "$label" stage_file "$loc" "${m[@]}" "$cur_file"
        run_case "$label" stage_file "$loc" "${m[@]}" "$cur_file" /T
      done
      u=C.UTF-8
      run_case "$label" stage_file $u "${m[@]}" "$cur_file" "/H:$hide"
      run_case "$label" stage_file $u "${m[@]}" "$cur_file" "/H:$hide.L"
      run_case "$label" stage_file $u "${m[@]}" /T "$cur_file" "/H:$hide.L,NO-SUCH"
      if [[ -n $call ]]; then run_case "$label" stage_file $u "${m[@]}" "$cur_file" "/H:$call"; fi
      run_case "$label" stage_file $u "${m[@]}" --brief "$cur_file"
      run_case "$label" stage_file $u "${m[@]}" --brief "$cur_file" /T
      run_case "$label" stage_file $u "${m[@]}" --graph=json "$cur_file"
      run_case "$label" stage_file C "${m[@]}" --graph=json "$cur_file"
      run_case "$label" stage_file $u "${m[@]}" --graph=dot "$cur_file"
      run_case "$label" stage_file $u "${m[@]}" --graph=mermaid "$cur_file"
      run_case "$label" stage_file $u "${m[@]}" "$cur_file" "--callers=$callee"
      run_case "$label" stage_file $u "${m[@]}" "--callers=$callee" /T "$cur_file"
      if [[ $mode == modern ]]; then run_case "$label" stage_file $u --modern --free "$cur_file"; fi
    done
  done
done

# ---- every folder of fixtures as one run ---------------------------------

for g in "${groups[@]}"; do
  cur_group=$g
  mapfile -t sources < <(group_sources "$g")
  [[ ${#sources[@]} -gt 0 ]] || continue
  ext=${sources[0]##*.}
  for mode in default modern; do
    m=()
    if [[ $mode == modern ]]; then m=(--modern); fi
    pick_names "${m[@]}" -- "${sources[@]}"
    run_case "$g/ (all)" stage_group C.UTF-8 "${m[@]}" "${sources[@]}"
    run_case "$g/ (all)" stage_group C "${m[@]}" "${sources[@]}" /T
    run_case "$g/ (all)" stage_group C.UTF-8 "${m[@]}" "*.$ext" /T
    run_case "$g/ (all)" stage_group C.UTF-8 "${m[@]}" --graph=json "${sources[@]}"
    run_case "$g/ (all)" stage_group C.UTF-8 "${m[@]}" --graph=mermaid "${sources[@]}"
    run_case "$g/ (all)" stage_group C.UTF-8 "${m[@]}" "--callers=$callee" "${sources[@]}"
  done
done

# ---- command lines of their own ------------------------------------------

cur_group=legacy
for mode in default modern; do
  m=()
  if [[ $mode == modern ]]; then m=(--modern); fi
  for loc in C C.UTF-8; do
    label="edge ($mode)"
    run_case "$label" stage_group $loc "${m[@]}"
    run_case "$label" stage_group $loc "${m[@]}" --help
    run_case "$label" stage_group $loc "${m[@]}" -h
    run_case "$label" stage_group $loc "${m[@]}" --version
    run_case "$label" stage_group $loc "${m[@]}" -x ORDERS.CBL
    run_case "$label" stage_group $loc "${m[@]}" ORDERS.CBL --no-such-option
    run_case "$label" stage_group $loc "${m[@]}" NOPE.CBL
    run_case "$label" stage_group $loc "${m[@]}" 'NOPE*.CBL' ORDERS.CBL
    run_case "$label" stage_group $loc "${m[@]}" ORDERS.CBL INVRPT.CBL
    run_case "$label" stage_group $loc "${m[@]}" ORDERS.CBL ORDERS.CBL /T
    run_case "$label" stage_group $loc "${m[@]}" ORDERS.CBL ORDERS.HRC
    run_case "$label" stage_group $loc "${m[@]}" /T
    run_case "$label" stage_group $loc "${m[@]}" --graph=bogus ORDERS.CBL
    run_case "$label" stage_group $loc "${m[@]}" --graph=svg ORDERS.CBL
    run_case "$label" stage_group $loc "${m[@]}" --callers= ORDERS.CBL
    run_case "$label" stage_group $loc "${m[@]}" --callers=NO-SUCH-NAME ORDERS.CBL
    run_case "$label" stage_group $loc "${m[@]}" -- /T ORDERS.CBL
  done
done
for loc in C C.UTF-8; do
  run_case "edge" stage_group $loc '/?'
  run_case "edge" stage_group $loc ''
  run_case "edge" stage_group $loc '/?' ORDERS.CBL
done

# ---- the bench workloads -------------------------------------------------

if [[ -n $workloads ]]; then
  wl_files=()
  stage_workload() { cp -- "${wl_files[@]}" "$1/"; }
  # workload LABEL FILE... -- ARG...: the files copied, then both modes
  # (in the locale wl_locale)
  wl_locale=C.UTF-8
  workload() {
    local label=$1
    shift
    wl_files=()
    while [[ $1 != -- ]]; do wl_files+=("$1"); shift; done
    shift
    local f
    for f in "${wl_files[@]}"; do
      [[ -f $f ]] || { echo "compare: $label: no $f, skipped" >&2; return 0; }
    done
    run_case "$label" stage_workload $wl_locale "$@"
    run_case "$label" stage_workload $wl_locale --modern "$@"
  }
  w=$workloads
  workload W1 "$w/w1/W1.CBL" -- W1.CBL
  workload W1/10 "$w/w1_10/W1.CBL" -- W1.CBL
  workload W1/10 "$w/w1_10/W1.CBL" -- W1.CBL /T
  workload W1/10 "$w/w1_10/W1.CBL" -- --graph=json W1.CBL
  workload W5 "$w/w5/W5.CBL" -- W5.CBL
  workload W5/10 "$w/w5_10/W5.CBL" -- W5.CBL
  workload W2/10 "$w/w2_10/W2.CBL" -- W2.CBL /T
  workload W6/10 "$w/w6_10/W6.CBL" -- W6.CBL
  if [[ -d $w/w3 ]]; then
    w3=()
    for n in 0001 0002 0500 1234 2500 3333 4999 5000; do w3+=("$w/w3/P$n.CBL"); done
    for f in "${w3[@]}"; do
      workload "W3 $(basename "$f")" "$f" -- "$(basename "$f")" /T
    done
    workload "W3 (8 files)" "${w3[@]}" -- '*.CBL'
    workload "W3 (8 files)" "${w3[@]}" -- --graph=json '*.CBL'
  else
    echo "compare: no $w/w3, W3 skipped" >&2
  fi
  if [[ -d $w/w4 ]]; then
    # a few W4 programs: the first ones, and those with bytes above 0x7F
    # (Shift-JIS comments and literals)
    mapfile -t w4 < <( { find "$w/w4" -type f -name '*.cbl' | LC_ALL=C sort | sed -n 1,4p
                         find "$w/w4" -type f -name '*.cbl' -exec env LC_ALL=C grep -l $'[\x80-\xff]' {} + | LC_ALL=C sort | sed -n 1,4p || true; } | LC_ALL=C sort -u)
    for f in "${w4[@]}"; do
      for wl_locale in C C.UTF-8; do
        workload "W4 ${f#"$w/w4/"}" "$f" -- "$(basename "$f")"
      done
    done
  fi
fi

echo "compare: $cases cases, $differ differ"
[[ $differ -eq 0 ]]
