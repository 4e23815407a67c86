#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for SECONDS (default 60) on its
# corpus in fuzz/corpus/, printing "BENCH fuzz.<target>.execs". A crash leaves its input in
# build-fuzz/artifacts/; new inputs found go to build-fuzz/corpus/, the tree's corpus stays as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
mkdir -p build-fuzz/artifacts
status=0
for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  mkdir -p "build-fuzz/corpus/$name"
  log="build-fuzz/fuzz-$name.log"
  if ! "build-fuzz/bin/fuzz-$name" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$name-" "build-fuzz/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
    echo "fuzz-$name failed; see $log" >&2
    status=1
  fi
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  echo "BENCH fuzz.$name.execs $execs execs"
done
exit $status
