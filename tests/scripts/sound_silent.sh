#!/usr/bin/env bash
# Both games on a generated level without any audio device (SDL's audio driver set to one that
# does not exist): each says it cannot open audio and goes on playing, silently.
set -u
build=$(cd "${1:?usage: sound_silent.sh BUILD_DIR}" && pwd)
mk="$build/talvorn-mkdata"
[ -x "$mk" ] || { echo "no $mk"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$mk" generate --set qv1 --out "$tmp/talvorn-drelkast" >/dev/null || exit 1
"$mk" generate --set avl --out "$tmp/talvorn-ashveil" >/dev/null || exit 1
for game in talvorn-drelkast talvorn-ashveil; do
  status=0
  (cd "$tmp/$game" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=nosuchdriver \
     timeout 4 "$build/$game" --startlevel 0 --nowait --windowed >"$tmp/out.txt" 2>&1) || status=$?
  if [ $status -ne 124 ]; then
    cat "$tmp/out.txt"; echo "$game without an audio device ended with status $status"; exit 1
  fi
  grep -q "Unable to open audio" "$tmp/out.txt" || { cat "$tmp/out.txt"; echo "$game: no audio message"; exit 1; }
  echo "$game: runs without an audio device"
done
