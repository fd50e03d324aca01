#!/usr/bin/env bash
# The Debian package built by CPack: its files (the executable, the man page
# compressed, the copyright file and the change log), its control fields,
# and what lintian says about it when lintian is installed.
#
#   doc/package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/*.deb)
status=0
fail() { echo "FAIL: $*"; status=1; }

contents=$(dpkg-deb -c "$deb")
echo "$contents"
for path in usr/bin/trevica usr/share/man/man1/trevica.1.gz \
            usr/share/doc/trevica/copyright usr/share/doc/trevica/changelog.gz; do
  grep -qE " \./$path\$" <<<"$contents" || fail "the package lacks /$path"
done
grep -qE ' \./usr/share/man/man1/trevica\.1$' <<<"$contents" &&
  fail "the man page is installed uncompressed"

# The files themselves.
dpkg-deb -x "$deb" "$out/root"
if ! gzip -dc "$out/root/usr/share/man/man1/trevica.1.gz" | cmp -s - "$build/doc/trevica.1"; then
  fail "trevica.1.gz is not the built man page compressed"
fi
gzip -dc "$out/root/usr/share/doc/trevica/changelog.gz" | head -n 1 |
  grep -qE '^trevica \([0-9][^)]*\) ' || fail "the change log does not start with an entry of trevica"
copyright=$out/root/usr/share/doc/trevica/copyright
grep -q '^Copyright: .*trevica maintainers' "$copyright" || fail "copyright names no copyright holder"
grep -q 'Permission is hereby granted, free of charge' "$copyright" || fail "copyright holds no licence text"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = trevica ] || fail "Package is '$(field Package)'"
field Version | grep -qxE '[0-9]+\.[0-9]+' || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = devel ] || fail "Section is '$(field Section)'"
maintainer=$(field Maintainer)
grep -qxE '[^<>]+ <[^@<> ]+@[^@<> ]+>' <<<"$maintainer" || fail "Maintainer '$maintainer' is not a name and an address"
grep -qi 'example\.invalid' <<<"$maintainer" && fail "Maintainer '$maintainer' is a placeholder"
# Depends comes from dpkg-shlibdeps, with the version of the C library the
# executable needs (a sanitizer build adds its runtimes, some without one).
depends=$(field Depends)
echo "Depends: $depends"
grep -qE '(^|, )libc6 \(>= [0-9.]+\)' <<<"$depends" || fail "Depends '$depends' lacks a versioned libc6"
# A synopsis, then a paragraph of description in lines that fit.
description=$(field Description)
synopsis=$(head -n 1 <<<"$description")
[ -n "$synopsis" ] && [ "${#synopsis}" -le 80 ] || fail "the synopsis '$synopsis' is empty or too long"
long_lines=$(tail -n +2 <<<"$description" | wc -l)
[ "$long_lines" -ge 3 ] || fail "the long description has $long_lines lines"
if tail -n +2 <<<"$description" | awk 'length($0) > 80 { exit 1 }'; then :; else
  fail "a line of the long description is wider than 80 columns"
fi

# lintian: no error, except that the maintainer address is a placeholder on
# localhost, which it calls a bogus mail host (in the control file and in
# the change log).
if command -v lintian >/dev/null; then
  report=$(lintian "$deb" 2>/dev/null || true)
  [ -n "$report" ] && echo "$report"
  errors=$(grep '^E:' <<<"$report" | grep -vE ' (bogus-mail-host|bogus-mail-host-in-debian-changelog) ' || true)
  [ -z "$errors" ] || fail "lintian reports errors: $errors"
else
  echo "lintian is not installed: its check is skipped"
fi
exit $status
