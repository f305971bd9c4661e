#!/usr/bin/env bash
# The manual pages of the build tree: groff finds nothing to warn about, every section a reader
# looks for is there, every option of a game's usage text is described with its default, and
# the builder's page describes every command its usage text names.
set -u
build=$1
fail=0
page() { zcat "$build/dist/man/$1.gz"; }
for p in talvorn-drelkast.6 talvorn-ashveil.6 talvorn-mkdata.1; do
  [ -s "$build/dist/man/$p.gz" ] || { echo "no page $p"; fail=1; continue; }
  out=$(page $p | LC_ALL=C.UTF-8 groff -man -ww -z 2>&1)
  [ -z "$out" ] || { echo "$p: groff: $out"; fail=1; }
  text=$(page $p | LC_ALL=C.UTF-8 MANWIDTH=100 man -l - 2>/dev/null)
  sections="NAME SYNOPSIS DESCRIPTION FILES EXIT_STATUS SEE_ALSO"
  case $p in *.6) sections="$sections OPTIONS KEYS ENVIRONMENT" ;; *) sections="$sections COMMANDS" ;; esac
  for s in $sections; do
    printf '%s\n' "$text" | grep -qx "${s//_/ }" || { echo "$p: no section ${s//_/ }"; fail=1; }
  done
  printf '%s\n' "$text" | grep -q "Talvorn [0-9]" || { echo "$p: no version in the footer"; fail=1; }
  printf '%s\n' "$text" | grep -Eq '[0-9]{4}-[0-9]{2}-[0-9]{2}' || { echo "$p: no date"; fail=1; }
done
for game in drelkast ashveil; do
  p=talvorn-$game.6
  text=$(page $p | LC_ALL=C.UTF-8 MANWIDTH=200 man -l - 2>/dev/null)
  # Each option of the usage text, and in the OPTIONS section a default for each entry.
  opts=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/talvorn-$game" --help 2>&1 | grep -oE '^ --[a-z]+' | tr -d ' ')
  [ -n "$opts" ] || { echo "talvorn-$game prints no options"; fail=1; }
  options=$(printf '%s\n' "$text" | sed -n '/^OPTIONS$/,/^KEYS$/p')
  for o in $opts; do
    printf "%s\n" "$options" | grep -qE -- "^       (--[a-z]+ [|] )*$o( |$)" || { echo "$p: option $o not described"; fail=1; }
  done
  # Every entry states its default, except those that only print and exit.
  bare=$(printf '%s\n' "$options" | awk '
    /^       --/ { if (name != "" && !ok) print name; name = $1; ok = 0 }
    /Default:|exits/ { if (name != "") ok = 1 }
    END { if (name != "" && !ok) print name }')
  [ -z "$bare" ] || { echo "$p: no default for" $bare; fail=1; }
  for v in TALVORN_DRAW_THREADS XDG_CONFIG_HOME XDG_DATA_HOME SDL_VIDEODRIVER SDL_AUDIODRIVER; do
    printf '%s\n' "$text" | sed -n '/^ENVIRONMENT$/,/^EXIT STATUS$/p' | grep -q "^ *$v\$" \
      || { echo "$p: $v not in ENVIRONMENT"; fail=1; }
  done
done
text=$(page talvorn-mkdata.1 | LC_ALL=C.UTF-8 MANWIDTH=200 man -l - 2>/dev/null)
verbs=$("$build/talvorn-mkdata" 2>&1 | grep -oE 'talvorn-mkdata [a-z]+' | awk '{print $2}' | sort -u)
[ -n "$verbs" ] || { echo "talvorn-mkdata names no commands"; fail=1; }
for v in $verbs; do
  printf '%s\n' "$text" | sed -n '/^COMMANDS$/,/^FILES$/p' | grep -qE "^       $v( |$)" \
    || { echo "talvorn-mkdata.1: command $v not described"; fail=1; }
done
[ $fail = 0 ] && echo "manual pages complete and clean"
exit $fail
