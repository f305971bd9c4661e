#!/usr/bin/env bash
# Seed corpora of the fuzz targets, one folder a reader under BUILD/seeds/: hand-made seeds from
# the format encoders, and, once the data-set builder is built, every generated data set cut into
# small per-target seeds.
#   fuzz/make-seeds.sh BUILD_DIR [MKDATA]
set -eu
build=$(cd "$1" && pwd)
mkdata=${2:-$build/talvorn-mkdata}
seeds=$build/seeds
rm -rf "$seeds"
"$build/fuzz-seeds" handmade "$seeds"
"$build/fuzz-seeds" saves "$seeds/savegame"
"$build/fuzz-seeds-b" saves "$seeds/savegame_b"
if [ -x "$mkdata" ]; then
  sets=$build/sets
  rm -rf "$sets"
  for set in qv1 qv3 qv6 avl av2 av3; do
    mkdir -p "$sets/$set"
    "$mkdata" generate --set "$set" --out "$sets/$set" >/dev/null
    "$build/fuzz-seeds" split "$sets/$set" "$set" "$seeds"
  done
  # MIDI songs start from the songs of a set, as unpack writes them.
  "$mkdata" unpack "$sets/qv1" "$sets/src" >/dev/null
  mkdir -p "$seeds/midi"
  cp "$sets/src/qv1/audio/"*.mid "$seeds/midi/"
  # Demo playback starts from the built-in demos, recorded again as files by the demo player.
  recorder=$(dirname "$mkdata")/talvorn-demorec-a
  if [ -x "$recorder" ]; then
    mkdir -p "$seeds/demo"
    "$recorder" demos --set qv6 --dir "$sets/qv6" >/dev/null
    for d in 0 1 2 3; do mv "$sets/qv6/DEMO$d.qv6" "$seeds/demo/builtin$d"; done
  fi
else
  echo "make-seeds: no data-set builder at $mkdata; hand-made seeds only"
fi
for d in "$seeds"/*/; do
  echo "seeds: $(basename "$d"): $(ls "$d" | wc -l) files"
done
