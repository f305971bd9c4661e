#!/usr/bin/env bash
# Generates every data set twice with the builder of BUILD_DIR, checks each and compares the
# two runs byte for byte.
set -eu
build=${1:?usage: data_generate.sh BUILD_DIR}
mk="$build/talvorn-mkdata"
[ -x "$mk" ] || { echo "no $mk"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for run in 1 2; do
  out="$tmp/run$run"
  "$mk" generate --set qv6 --out "$out/drelkast" >/dev/null
  "$mk" generate --set qv3 --out "$out/drelkast-qv3" >/dev/null
  "$mk" generate --set qv1 --out "$out/drelkast-qv1" >/dev/null
  for s in avl av2 av3; do "$mk" generate --set $s --out "$out/ashveil" >/dev/null; done
done
for d in drelkast drelkast-qv3 drelkast-qv1 ashveil; do
  "$mk" check "$tmp/run1/$d" >"$tmp/check.txt" || { cat "$tmp/check.txt"; echo "check failed on $d"; exit 1; }
done
grep -q "avl: checked" "$tmp/check.txt" && grep -q "av2: checked" "$tmp/check.txt" && grep -q "av3: checked" "$tmp/check.txt" \
  || { cat "$tmp/check.txt"; echo "the build B sets were not all found"; exit 1; }
diff -r "$tmp/run1" "$tmp/run2" >/dev/null || { echo "two runs differ"; exit 1; }
# A damaged map file is caught.
cp -r "$tmp/run1/drelkast-qv1" "$tmp/broken"
head -c 1000 "$tmp/run1/drelkast-qv1/gamemaps.qv1" >"$tmp/broken/gamemaps.qv1"
if "$mk" check "$tmp/broken" >"$tmp/check.txt"; then echo "check passed a damaged set"; exit 1; fi
grep -q "gamemaps.qv1" "$tmp/check.txt" || { cat "$tmp/check.txt"; exit 1; }
# Dump writes readable maps.
"$mk" dump "$tmp/run1/drelkast-qv1" "$tmp/dump" >/dev/null
[ -s "$tmp/dump/qv1/maps/map00.txt" ] || { echo "no map listing"; exit 1; }
for f in maps/map00.png walls/all.png sprites/all.png graphics/pic087.png; do
  head -c 8 "$tmp/dump/qv1/$f" | od -An -c | grep -q 'P   N   G' || { echo "$f is not a PNG"; exit 1; }
done
for f in sounds/digi00.wav audio/song07.wav audio/adlib24.wav; do
  [ "$(head -c 4 "$tmp/dump/qv1/$f")" = RIFF ] || { echo "$f is not a WAV"; exit 1; }
done
echo "data sets generated, checked and reproducible"
