#!/usr/bin/env bash
# The man page renders without a warning, names every option that the
# program's own usage text names, and the version its banner shows.
set -euo pipefail
page=$1
trevica=$2

warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff warnings:"; echo "$warnings"; exit 1
fi

text=$(LC_ALL=C groff -man -Tascii -P-c -P-b -P-u "$page" 2>/dev/null)
usage=$(LC_ALL=C "$trevica" /?)
status=0
for option in /T /H .L /? --help -h --version; do
  if [ "$option" != --help ] && [ "$option" != -h ] && [ "$option" != --version ] &&
     ! grep -qF -- "$option" <<<"$usage"; then
    echo "usage text lacks $option"; status=1
  fi
  if ! grep -qF -- "$option" <<<"$text"; then
    echo "man page lacks $option"; status=1
  fi
done
version=$(LC_ALL=C "$trevica" --version | sed -n '1s/.* version \([^ ]*\) .*/\1/p')
if [ -z "$version" ]; then
  echo "no version in the banner"; status=1
else
  for wanted in "trevica $version" "version $version)"; do
    grep -qF -- "$wanted" "$page" || { echo "man page lacks \"$wanted\""; status=1; }
  done
fi
for section in SYNOPSIS OPTIONS "EXIT STATUS" EXAMPLES; do
  grep -q "^$section" <<<"$text" || { echo "man page lacks $section"; status=1; }
done
exit $status
