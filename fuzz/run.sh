#!/usr/bin/env bash
# Runs every fuzz target of BUILD for SECONDS each on its corpus (BUILD/corpus/<target>, kept
# between runs), the seeds and the saved regressions. With FUZZ_FORK=N (N > 1) each target in
# turn fuzzes as N parallel jobs (libFuzzer's fork mode) over the cores; otherwise the targets
# run at once, one process each, FUZZ_JOBS (the number of cores) at a time. Prints one line of
# figures per target; fails if any target found a crash, leak, hang or sanitizer report (the
# input is then in BUILD/artifacts/<target>/).
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
set -u
build=$(cd "$1" && pwd)
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < "$build/targets.txt"
fork=${FUZZ_FORK:-0}
jobs=${FUZZ_JOBS:-$(nproc)}
[ "$fork" -gt 1 ] && jobs=1
mkdir -p "$build/logs"

run_target() {
  local t=$1 reader=${1#fuzz_}
  reader=${reader%_b}
  local corpus=$build/corpus/$t artifacts=$build/artifacts/$t/
  mkdir -p "$corpus" "$artifacts"
  local dirs=("$corpus")
  [ -d "$build/seeds/${t#fuzz_}" ] && dirs+=("$build/seeds/${t#fuzz_}")
  [ -d "$here/regressions/${t#fuzz_}" ] && dirs+=("$here/regressions/${t#fuzz_}")
  local dict=() mode=()
  [ -f "$here/$reader.dict" ] && dict=(-dict="$here/$reader.dict")
  [ "$fork" -gt 1 ] && mode=(-fork="$fork")
  # Fork mode's jobs run in the working directory: it holds their scratch files.
  (cd "$build/logs" && "$build/$t" "${mode[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts" "${dict[@]}" "${dirs[@]}") > "$build/logs/$t.log" 2>&1
  echo $? > "$build/logs/$t.rc"
}

running=0
for t in "${targets[@]}"; do
  rm -f "$build/logs/$t.rc"
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

fail=0
for t in "${targets[@]}"; do
  log=$build/logs/$t.log
  rc=$(cat "$build/logs/$t.rc" 2>/dev/null || echo "?")
  # A single process reports its total at the end; fork mode reports a running total a line.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  [ -n "$runs" ] || runs=$(echo "$last" | sed -n 's/^#\([0-9]*\).*/\1/p')
  cov=$(echo "$last" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
  ft=$(echo "$last" | sed -n 's/.*ft: \([0-9]*\).*/\1/p')
  corp=$(echo "$last" | sed -n 's/.*corp: \([0-9]*\).*/\1/p')
  found=$(ls "$build/artifacts/$t" 2>/dev/null | wc -l)
  status=ok
  if [ "$rc" != 0 ] || [ "$found" -gt 0 ]; then status=FAILED; fail=1; fi
  printf '%-22s %s runs: %s cov: %s ft: %s corpus: %s (%s s) log: %s\n' \
    "$t" "$status" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$seconds" "$log"
  if [ "$status" = FAILED ]; then
    grep -m5 -E 'ERROR|SUMMARY|runtime error|left behind|Test unit written' "$log" | sed 's/^/    /'
  fi
done
exit $fail
