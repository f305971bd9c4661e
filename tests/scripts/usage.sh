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

expect() {  # expect NAME STATUS TEXT -- COMMAND...
  local name=$1 status=$2 text=$3; shift 4
  local out rc
  out=$("$@" 2>/dev/null); rc=$?
  if [ "$rc" != "$status" ] || [ "$out" != "$text" ]; then
    echo "FAIL: $name (status $rc)"; diff <(echo "$text") <(echo "$out") | head -20; fail=1
  fi
}

empty=$(mktemp -d); trap 'rm -rf "$empty"' EXIT
cd "$empty"
A=$build/talvorn-drelkast
B=$build/talvorn-ashveil
expect "A --help" 1 "$usage_a" -- "$A" --help
expect "B --help" 1 "$usage_b" -- "$B" --help
expect "A --samplerate 22050 --help keeps the default in the text" 1 "$usage_a" -- "$A" --samplerate 22050 --help
expect "A unknown option" 1 "
$usage_a" -- "$A" --fast
expect "B bad res" 1 "Screen size must be a multiple of 320x200 or 320x240!

$usage_b" -- "$B" --res 640 450
expect "A no data" 1 "NO DRELKAST 3D DATA FILES WERE FOUND!" -- "$A"
expect "B no data" 1 "NO ASHVEIL DATA FILES TO BE FOUND!" -- "$B"
expect "B mission 4" 1 "UNSUPPORTED MISSION!" -- "$B" --mission 4
expect "A ignores the mission" 1 "NO DRELKAST 3D DATA FILES WERE FOUND!" -- "$A" --mission 4
exit $fail
