#!/usr/bin/env bash
# Plays every level of every generated data set from its start to its exit with the demo player
# (god mode), through the optimised recorder programs of BUILD_DIR. Lists the levels it cannot
# finish and fails if there is any; levels that end with a boss not yet in the world are listed
# apart and do not fail.
set -u
build=${1:?usage: levels_finish.sh BUILD_DIR}
mk="$build/talvorn-mkdata"
for p in "$mk" "$build/talvorn-demorec-a" "$build/talvorn-demorec-b"; do
  [ -x "$p" ] || { echo "no $p"; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for s in qv6 qv3 qv1; do
  "$mk" generate --set $s --out "$tmp/$s" >/dev/null || { echo "cannot generate $s"; exit 1; }
done
for s in avl av2 av3; do
  "$mk" generate --set $s --out "$tmp/ashveil" >/dev/null || { echo "cannot generate $s"; exit 1; }
done
fail=0
# The sets play at once, one program each.
for s in qv6 qv3 qv1 avl av2 av3; do
  case $s in
    qv*) "$build/talvorn-demorec-a" finish --set $s --dir "$tmp/$s" > "$tmp/$s.txt" 2>&1 & ;;
    *) "$build/talvorn-demorec-b" finish --set $s --dir "$tmp/ashveil" > "$tmp/$s.txt" 2>&1 & ;;
  esac
done
for job in $(jobs -p); do wait "$job" || fail=1; done
for s in qv6 qv3 qv1 avl av2 av3; do
  grep -v 'finished in' "$tmp/$s.txt"
done
# The first level of each episode is a short one: the player program reaches its exit in under
# three minutes of play (3150 frames of 4 tics).
slow=$(awk '$2 == "map" && $3 % 10 == 0 && $5 == "in" && $6 >= 3150 { print }' "$tmp/qv6.txt")
if [ -n "$slow" ]; then
  echo "first levels that take the player program three minutes or more:"
  echo "$slow"
  fail=1
fi
[ $fail = 0 ] && echo "every level of every set can be finished (bosses not yet in the world aside)"
exit $fail
