#!/usr/bin/env bash
# The report of --unreachable beside a compiler's: GnuCOBOL's
# `cobc -Wunreachable` warns of statements that follow an unconditional
# transfer in the same paragraph. For each fixture cobc can read, every
# statement it flags is sorted into: the first statement of a paragraph
# that trevica reports (listed in AGREE below), the first statement of a
# paragraph trevica does not report (each explained in DIFFER), or a
# statement amid a paragraph (each explained in AMID: trevica reports
# whole units). Every unit the JSON has as unreachable that the report
# leaves out is explained in UNREPORTED, and every fixture cobc cannot
# read in SKIPPED.
#
#   flow_cobc_peer_test.sh TREVICA FIXTURES
set -uo pipefail
trevica=$(realpath "$1")
fixtures=$(realpath "$2")

if ! command -v cobc >/dev/null; then
  echo "cobc not found: install GnuCOBOL (Debian package gnucobol3) to compare" \
       "the report of unreachable code with its warnings" >&2
  exit 1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# FILE PARAGRAPH: what cobc's first statement of it and trevica agree on.
AGREE=""
# FILE:LINE reason: a paragraph's first statement cobc flags, trevica not.
DIFFER=""
# FILE:LINE reason: statements amid a paragraph that cobc flags.
AMID="DECLENT.cbl:44 follows the GO TO S300-EX of S300-10; the unit S300-10 is reached from its ENTRY"
# FILE UNIT reason: unreachable units the report leaves out.
UNREPORTED="ACCTUPD.cbl 0000-MAIN-EXIT holds only EXIT
TEST18.cbl M900-DEAD-EX holds only EXIT"
# FILE reason: fixtures cobc does not read.
SKIPPED="ACCTUPD.cbl EXEC CICS needs the CICS translator before cobc
SQLWHEN.cbl EXEC SQL needs an SQL precompiler before cobc"

cd "$fixtures" || exit 1
status=0
for f in *.cbl; do
  if ! cobc -fsyntax-only -Wunreachable "$f" >"$tmp/$f.cobc" 2>&1; then
    if ! printf '%s\n' "$SKIPPED" | grep -q "^$f "; then
      echo "FAIL: cobc cannot read $f, which SKIPPED does not explain:" >&2
      cat "$tmp/$f.cobc" >&2
      status=1
    fi
    continue
  fi
  if printf '%s\n' "$SKIPPED" | grep -q "^$f "; then
    echo "FAIL: cobc reads $f, listed in SKIPPED" >&2
    status=1
  fi
  "$trevica" --unreachable "$f" >"$tmp/$f.report" 2>/dev/null || status=1
  "$trevica" --modern --graph=json "$f" >"$tmp/$f.json" 2>/dev/null || status=1
  AGREE="$AGREE" DIFFER="$DIFFER" AMID="$AMID" UNREPORTED="$UNREPORTED" \
  python3 - "$f" "$tmp/$f.cobc" "$tmp/$f.report" "$tmp/$f.json" <<'PY' || status=1
import json, os, re, sys
name, cobc_out, report, doc = sys.argv[1:]
def listed(var):
    return [l for l in os.environ[var].splitlines() if l.strip()]
agree = {l.split()[1] for l in listed("AGREE") if l.split()[0] == name}
differ = {l.split()[0] for l in listed("DIFFER") if l.startswith(name + ":")}
amid = {l.split()[0] for l in listed("AMID") if l.startswith(name + ":")}
unreported = {l.split()[1] for l in listed("UNREPORTED") if l.split()[0] == name}
lines = open(name, encoding="latin-1").read().split("\n")
# The header line and first statement line of each paragraph and section.
units = json.load(open(doc))["files"][0]["programs"][0]["units"]
first = {}
for u in units:
    n = u["line"]
    while n < len(lines):
        text = lines[n]  # the line after the header (lines are from 1)
        n += 1
        if len(text) > 6 and text[6] in "*/":
            continue
        if text[7:72].strip():
            first[n] = u["name"]
            break
reported = set(re.findall(r"unreachable (?:section|paragraph) (\S+)",
                          open(report).read()))
flagged = {int(m) for m in re.findall(r"^%s:(\d+): warning: unreachable"
                                      % re.escape(name),
                                      open(cobc_out).read(), re.M)}
ok = True
for line in sorted(flagged):
    where = "%s:%d" % (name, line)
    if line in first and first[line] in reported:
        if first[line] not in agree:
            print("FAIL: %s, the first statement of %s, both flag; add it "
                  "to AGREE" % (where, first[line]))
            ok = False
    elif line in first:
        if where not in differ:
            print("FAIL: cobc flags %s, the first statement of %s, which "
                  "trevica does not report; explain it in DIFFER"
                  % (where, first[line]))
            ok = False
    elif where not in amid:
        print("FAIL: cobc flags %s amid a paragraph; explain it in AMID"
              % where)
        ok = False
for p in agree - reported:
    print("FAIL: %s %s is in AGREE, not reported" % (name, p))
    ok = False
for w in (differ | amid) - {"%s:%d" % (name, l) for l in flagged}:
    print("FAIL: %s is explained, but cobc no longer flags it" % w)
    ok = False
unreached = {u["name"] for u in units if not u["reachable"]}
for u in sorted(unreached - reported):
    if u not in unreported:
        print("FAIL: %s %s is unreachable but not reported; explain it in "
              "UNREPORTED" % (name, u))
        ok = False
for u in sorted(unreported - (unreached - reported)):
    print("FAIL: %s %s is in UNREPORTED, but is not an unreported "
          "unreachable unit" % (name, u))
    ok = False
print("%s: cobc flags %d statement(s); trevica reports %d unit(s)"
      % (name, len(flagged), len(reported)))
sys.exit(0 if ok else 1)
PY
done
exit $status
