#!/usr/bin/env bash
# Every generated data set unpacked into its source tree and packed back gives the same bytes.
set -u
build=$(cd "${1:?usage: srctree_roundtrip.sh BUILD_DIR}" && pwd)
mk="$build/talvorn-mkdata"
[ -x "$mk" ] || { echo "no $mk"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$mk" generate --set qv6 --out "$tmp/data/drelkast" >/dev/null || exit 1
"$mk" generate --set qv3 --out "$tmp/data/drelkast-qv3" >/dev/null || exit 1
"$mk" generate --set qv1 --out "$tmp/data/drelkast-qv1" >/dev/null || exit 1
for s in avl av2 av3; do "$mk" generate --set $s --out "$tmp/data/ashveil" >/dev/null || exit 1; done
for d in drelkast drelkast-qv3 drelkast-qv1 ashveil; do
  "$mk" unpack "$tmp/data/$d" "$tmp/src/$d" >"$tmp/log.txt" 2>&1 || { cat "$tmp/log.txt"; echo "unpack of $d failed"; exit 1; }
  "$mk" pack "$tmp/src/$d" "$tmp/packed/$d" >"$tmp/log.txt" 2>&1 || { cat "$tmp/log.txt"; echo "pack of $d failed"; exit 1; }
  diff -r "$tmp/data/$d" "$tmp/packed/$d" || { echo "$d: packed set differs from the original"; exit 1; }
done
[ -f "$tmp/src/ashveil/av3/maps/map00.tmj" ] && [ -f "$tmp/src/drelkast/qv6/audio/song00.txt" ] \
  || { echo "source trees incomplete"; exit 1; }
echo "every set unpacks and packs back byte for byte"
