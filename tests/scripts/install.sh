#!/usr/bin/env bash
# Installs the programs and the data sets under a temporary prefix; the installed game, started from
# an empty directory, runs from the per-user game directory linked to the installed data; without
# an installed data set it says that no data files were found.
set -u
build=$(cd "${1:?usage: install.sh BUILD_DIR}" && pwd)
mk="$build/talvorn-mkdata"
[ -x "$mk" ] || { echo "no $mk"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The install rules take the data sets from the build tree, where `make data` writes them.
if [ ! -f "$build/data/drelkast/vswap.qv6" ] || [ ! -f "$build/data/ashveil/vswap.avl" ]; then
  "$mk" generate --set qv6 --out "$build/data/drelkast" >/dev/null || exit 1
  "$mk" generate --set avl --out "$build/data/ashveil" >/dev/null || exit 1
fi
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null || { echo "install failed"; exit 1; }
for f in games/talvorn-drelkast games/talvorn-ashveil games/talvorn-mkdata share/talvorn/drelkast/vswap.qv6 \
         share/talvorn/ashveil/vswap.avl share/man/man6/talvorn-drelkast.6.gz share/man/man1/talvorn-mkdata.1.gz \
         share/applications/talvorn-ashveil.desktop share/doc/talvorn/copyright \
         share/metainfo/org.talvorn.drelkast.metainfo.xml; do
  [ -s "$tmp/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
zgrep -q 'startlevel' "$tmp/prefix/share/man/man6/talvorn-drelkast.6.gz" || { echo "man page lacks the options"; exit 1; }
mkdir "$tmp/empty" "$tmp/home"
run() {  # run GAME SECONDS [ENV...]: the game's exit status, its output in $tmp/out.txt
  local game=$1 secs=$2; shift 2
  (cd "$tmp/empty" && env HOME="$tmp/home" "$@" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     timeout "$secs" "$game" --nowait --startlevel 0 >"$tmp/out.txt" 2>&1)
}
for game in drelkast ashveil; do
  ext=qv6; [ $game = ashveil ] && ext=avl
  run "$tmp/prefix/games/talvorn-$game" 4 XDG_DATA_HOME=
  status=$?
  [ $status -eq 124 ] || { cat "$tmp/out.txt"; echo "installed $game ended with status $status"; exit 1; }
  link="$tmp/home/.local/share/talvorn/$game/vswap.$ext"
  [ -L "$link" ] && [ "$(readlink -f "$link")" = "$(readlink -f "$tmp/prefix/share/talvorn/$game/vswap.$ext")" ] \
    || { ls -la "$tmp/home/.local/share/talvorn/$game"; echo "no link to the installed data for $game"; exit 1; }
done
# XDG_DATA_HOME, when absolute, names the base directory.
run "$tmp/prefix/games/talvorn-drelkast" 4 XDG_DATA_HOME="$tmp/xdg"
[ -L "$tmp/xdg/talvorn/drelkast/vswap.qv6" ] || { echo "XDG_DATA_HOME not used"; exit 1; }
# A program with no data set beside it and none in its directory still says so.
mkdir -p "$tmp/bare/games" && cp "$tmp/prefix/games/talvorn-drelkast" "$tmp/bare/games/"
run "$tmp/bare/games/talvorn-drelkast" 10
status=$?
[ $status -eq 1 ] && grep -q "NO DRELKAST 3D DATA FILES WERE FOUND!" "$tmp/out.txt" \
  || { cat "$tmp/out.txt"; echo "no-data case ended with status $status"; exit 1; }
echo "installed games run from the per-user directory"
