#!/usr/bin/env bash
# Both programs: the exact usage text, the exit statuses, and the messages without a data set.
set -u
build=$1
fail=0
usage_a=$(cat <<'TXT'
Talvorn v1.0 (release build 1)
A ray-cast action engine of our own, written from scratch
Built on SDL and SDL_mixer

Usage: Talvorn [options]
Options:
 --help                 This help page
 --startlevel <level>   Starts the game in the given level
 --baby                 Sets the difficulty to baby for startlevel
 --easy                 Sets the difficulty to easy for startlevel
 --normal               Sets the difficulty to normal for startlevel
 --hard                 Sets the difficulty to hard for startlevel
 --nowait               Skips intro screens
 --windowed             Starts the game in a window
 --res <width> <height> Sets the screen resolution
                        (must be multiple of 320x200 or 320x240)
 --resf <w> <h>         Sets any screen resolution >= 320x200
                        (which may result in graphic errors)
 --bits <b>             Sets the screen color depth
                        (use this when you have palette/fading problems
                        allowed: 8, 16, 24, 32, default: "best" depth)
 --joystick <index>     Use the index-th joystick if available
                        (-1 to disable joystick, default: 0)
 --joystickhat <index>  Enables movement with the given coolie hat
 --samplerate <rate>    Sets the sound sample rate (given in Hz, default: 44100)
 --audiobuffer <size>   Sets the size of the audio buffer (-> sound latency)
                        (given in bytes, default: 2048 / (44100 / samplerate))
 --ignorenumchunks      Ignores the number of chunks in VGAHEAD.*
                        (may be useful for some broken mods)
TXT
)
usage_b="$usage_a
 --mission <mission>    Mission number to play (1-3)"

expect() {  # expect NAME STATUS STDOUT STDERR_FIRST_LINE -- COMMAND...
  local name=$1 status=$2 text=$3 err=$4; shift 5
  local out rc errfile got
  errfile=$(mktemp)
  out=$("$@" 2>"$errfile"); rc=$?
  got=$(head -n 1 "$errfile"); rm -f "$errfile"
  if [ "$rc" != "$status" ] || [ "$out" != "$text" ] || [ "$got" != "$err" ]; then
    echo "FAIL: $name (status $rc)"; diff <(echo "$text") <(echo "$out") | head -20
    [ "$got" = "$err" ] || echo "standard error began with \"$got\", not \"$err\""; fail=1
  fi
}

empty=$(mktemp -d); trap 'rm -rf "$empty"' EXIT
cd "$empty"
A=$build/talvorn-drelkast
B=$build/talvorn-ashveil
# The usage text on standard output; the messages on standard error.
expect "A --help" 1 "$usage_a" "" -- "$A" --help
expect "B --help" 1 "$usage_b" "" -- "$B" --help
expect "A --samplerate 22050 --help keeps the default in the text" 1 "$usage_a" "" -- "$A" --samplerate 22050 --help
expect "A unknown option" 1 "
$usage_a" "Unknown option: --fast" -- "$A" --fast
expect "B bad res" 1 "
$usage_b" "Screen size must be a multiple of 320x200 or 320x240!" -- "$B" --res 640 450
expect "A no data" 1 "" "NO DRELKAST 3D DATA FILES WERE FOUND!" -- "$A"
expect "B no data" 1 "" "NO ASHVEIL DATA FILES TO BE FOUND!" -- "$B"
expect "B mission 4" 1 "" "UNSUPPORTED MISSION!" -- "$B" --mission 4
expect "A ignores the mission" 1 "" "NO DRELKAST 3D DATA FILES WERE FOUND!" -- "$A" --mission 4
# Without a data set the message goes on with where the game looked and how to make one.
"$A" 2>&1 >/dev/null | grep -q "^Make a data set with: talvorn-mkdata generate --set qv6 --out DIR" \
  || { echo "FAIL: A no data names the builder's command"; fail=1; }
"$A" 2>&1 >/dev/null | grep -qx "  $empty" || { echo "FAIL: A no data names the folder it looked in"; fail=1; }
# No display and no video driver chosen: said so, status 1.
mkdir -p "$empty/set" && : > "$empty/set/vswap.qv6"
out=$(cd "$empty/set" && env -u DISPLAY -u SDL_VIDEODRIVER "$A" 2>&1 >/dev/null); rc=$?
[ "$rc" = 1 ] && [ "$out" = "No display: set DISPLAY or SDL_VIDEODRIVER" ] \
  || { echo "FAIL: no display (status $rc): $out"; fail=1; }
# --version: the program, its version, and the data set found (here and without one).
v=$("$A" --version); rc=$?
printf '%s\n' "$v" | head -1 | grep -Eq '^talvorn-drelkast [0-9][^ ]* \(Drelkast 3D\)$' && [ "$rc" = 0 ] \
  || { echo "FAIL: A --version: $v"; fail=1; }
printf '%s\n' "$v" | grep -qx "Data set: none found" || { echo "FAIL: A --version without a data set: $v"; fail=1; }
v=$(cd "$empty/set" && "$A" --version)
printf '%s\n' "$v" | grep -qx "Data set: qv6 in $empty/set" || { echo "FAIL: A --version with a data set: $v"; fail=1; }
exit $fail
