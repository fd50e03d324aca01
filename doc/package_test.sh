#!/usr/bin/env bash
# The Debian package built by CPack holds the executable and the man page.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb")
echo "$contents"
grep -qE '\./usr/bin/trevica$' <<<"$contents"
grep -qE '\./usr/share/man/man1/trevica\.1' <<<"$contents"
dpkg-deb -f "$deb" Package | grep -qx trevica
