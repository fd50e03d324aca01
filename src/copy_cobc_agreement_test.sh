#!/usr/bin/env bash
# The reading through COPY statements against a compiler's: GnuCOBOL's
# preprocessor (cobc -E) expands COPY, REPLACING and REPLACE into one text.
# For each program of each fixture folder, the units and links (names,
# kinds, verbs, THRU, counts) that `trevica --graph=json --modern` finds in
# the program with its copy path are those it finds, with --free, in cobc's
# expansion of it (whose #line markers are dropped). cobc is given -I for
# the program's own folder, which it does not search by itself, and
# -fdebugging-line, as --modern reads debugging lines as code.
#
#   copy_cobc_agreement_test.sh TREVICA FIXTURES
#
# FIXTURES holds one folder per case: its *.cbl and *.cob files are the
# programs, everything else copybooks; a file `copy-path` lists the copy
# path, one folder a line, relative to the case's folder. cobc tries no
# .copy extension and matches no name without regard to case, so those
# searches are tested elsewhere (CopybookSearchTest), not here.
#
# The folder known-difference holds where the two readings differ on
# purpose, checked on its own below.
set -uo pipefail
trevica=$(realpath "$1")
fixtures=$(realpath "$2")

if ! command -v cobc >/dev/null; then
  echo "cobc not found: install GnuCOBOL (Debian package gnucobol3) to compare" \
       "the reading of COPY statements with its preprocessor" >&2
  exit 1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The units and links of every program of a --graph=json file, one line
# each; fails when there are none, so that a case cannot pass empty.
shape() {
  python3 - "$1" <<'EOF'
import json, sys
doc = json.load(open(sys.argv[1]))
lines = []
for f in doc["files"]:
    for p in f.get("programs", []):
        lines.append("program " + p["name"])
        for u in p["units"]:
            lines.append("  unit %s %s" % (u["name"], u["kind"]))
        for l in p["links"]:
            lines.append("  link %s %s %s%s x%d" % (
                l["from"], l["verb"], l["to"],
                " thru " + l["thru"] if l["thru"] else "", l["count"]))
if not any(l.startswith("  link") for l in lines):
    sys.exit("no links read")
print("\n".join(lines))
EOF
}

# expand CASE_DIR PROGRAM OUT: cobc's text of PROGRAM, without #line.
expand() {
  local dir=$1 program=$2 out=$3
  local args=(-E -fdebugging-line -I .) p
  if [[ -f $dir/copy-path ]]; then
    while IFS= read -r p; do [[ -n $p ]] && args+=(-I "$p"); done <"$dir/copy-path"
  fi
  (cd "$dir" && cobc "${args[@]}" "$program") >"$out.raw" || return 1
  grep -v '^#line' "$out.raw" >"$out"
}

# read_original CASE_DIR PROGRAM OUT: trevica's JSON of PROGRAM.
read_original() {
  local dir=$1 program=$2 out=$3
  local args=(--graph=json --modern) p
  if [[ -f $dir/copy-path ]]; then
    while IFS= read -r p; do [[ -n $p ]] && args+=("--copy-path=$p"); done <"$dir/copy-path"
  fi
  (cd "$dir" && "$trevica" "${args[@]}" "$program") >"$out" 2>"$out.err"
}

status=0
cases=0
shopt -s nullglob
for source_dir in "$fixtures"/*/; do
  name=$(basename "$source_dir")
  [[ $name == known-difference ]] && continue
  dir=$tmp/$name
  cp -R "$source_dir" "$dir"
  for program in "$dir"/*.cbl "$dir"/*.cob; do
    base=$(basename "$program")
    what="$name/$base"
    cases=$((cases + 1))
    mkdir -p "$tmp/expanded/$name"
    expanded=$tmp/expanded/$name/$base
    if ! expand "$dir" "$base" "$expanded"; then
      echo "$what: cobc -E failed"; status=1; continue
    fi
    read_original "$dir" "$base" "$tmp/original.json"
    if grep -q 'copybook\|not ended\|expected' "$tmp/original.json.err"; then
      echo "$what: notes about its copybooks:"; grep -v '^ \|^TREVICA' "$tmp/original.json.err"
      status=1; continue
    fi
    (cd "$tmp/expanded/$name" && "$trevica" --graph=json --modern --free "$base") \
      >"$tmp/expanded.json" 2>/dev/null
    if ! shape "$tmp/original.json" >"$tmp/original.txt" ||
       ! shape "$tmp/expanded.json" >"$tmp/expanded.txt"; then
      echo "$what: no links read"; status=1; continue
    fi
    if ! diff -u --label "$what with its copybooks" --label "$what expanded by cobc" \
         "$tmp/original.txt" "$tmp/expanded.txt"; then
      status=1
    fi
  done
done
if [[ $cases -lt 8 ]]; then
  echo "only $cases programs compared: fixtures missing under $fixtures"; status=1
fi

# Where the readings differ on purpose: in each case trevica finds the
# link, where cobc's text still holds the words the link was made from.
#   CHAINED   REPLACE applies to the text that COPY ... REPLACING made (the
#             copybook's STEP-A became OLD-PARA, which the REPLACE in force
#             makes NEW-PARA); cobc applies REPLACE to the copybook's own
#             words only.
#   NESTREPL  a COPY's REPLACING applies to its nested copybook's text after
#             that copybook's own REPLACING (Y-TARGET, made INNER-ONE by
#             the inner COPY, is made FROM-OUTER by the outer); cobc does
#             not look at the words the inner REPLACING made.
#   PARTIAL   every position of the text is looked at: after PERFORM, where
#             ==PERFORM DO-ONE== began to match and did not, DO-TWO is
#             replaced; cobc passes over the word after a partial match.
known_cases=(
  "CHAINED.cbl|  link MAIN perform NEW-PARA x1|PERFORM OLD-PARA"
  "NESTREPL.cbl|  link MAIN perform FROM-OUTER x1|PERFORM INNER-ONE"
  "PARTIAL.cbl|  link MAIN perform TWO-DONE x1|PERFORM DO-TWO"
)
known=$tmp/known-difference
cp -R "$fixtures/known-difference" "$known"
for entry in "${known_cases[@]}"; do
  IFS='|' read -r program link words <<<"$entry"
  read_original "$known" "$program" "$tmp/known.json"
  if ! shape "$tmp/known.json" | grep -qxF -- "$link"; then
    echo "known-difference/$program: no \"$link\" in:"
    shape "$tmp/known.json"; status=1
  fi
  if ! expand "$known" "$program" "$tmp/known.cbl" ||
     ! grep -qF -- "$words" "$tmp/known.cbl"; then
    echo "known-difference/$program: cobc no longer leaves \"$words\";" \
         "compare it with the other cases"
    status=1
  fi
done

[[ $status -eq 0 ]] && echo "$cases programs read alike with their copybooks and expanded by cobc"
exit $status
