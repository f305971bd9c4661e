#!/usr/bin/env bash
# Keeps the fuzz targets alive: builds them with clang in BUILD/fuzz-smoke, replays the saved
# regression inputs and fuzzes each target briefly (FUZZ_SMOKE_SECONDS, default 20).
set -u
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$build/fuzz-smoke
seconds=${FUZZ_SMOKE_SECONDS:-20}
if ! command -v clang++ >/dev/null; then
  echo "fuzz smoke: clang++ is missing (scripts/install-deps installs it)"; exit 1
fi
# Lighter optimisation than make fuzz-build: the build dominates a short run on few cores.
cmake -S "$root/fuzz" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > "$out.configure.log" 2>&1 \
  || { cat "$out.configure.log"; exit 1; }
cmake --build "$out" -j "$(nproc)" > "$out.build.log" 2>&1 || { tail -50 "$out.build.log"; exit 1; }
"$root/fuzz/make-seeds.sh" "$out" "$build/talvorn-mkdata" > "$out.seeds.log" 2>&1 \
  || { cat "$out.seeds.log"; exit 1; }
# A fresh corpus each time, so every run starts from the seeds and the regressions.
rm -rf "$out/corpus" "$out/artifacts"
"$root/fuzz/run.sh" "$out" "$seconds"
