#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each on its corpus in fuzz/corpus/,
# printing "BENCH fuzz.<target>.execs".
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]            each target for SECONDS (default 60)
#   scripts/fuzz.sh --execs N [--jobs J] [TARGET...] each until N inputs ran, on J processes (default: all
#                                                    cores)
#
# A crash leaves its input in build-fuzz/artifacts/ and fails the run; new inputs found go to
# build-fuzz/corpus/, the tree's corpus stays as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60 execs=0 jobs=$(nproc) targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --execs) execs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    [0-9]*) seconds=$1; shift ;;
    -*) echo "usage: $0 [SECONDS] | --execs N [--jobs J] [TARGET...]" >&2; exit 2 ;;
    *) [ -f "fuzz/$1.cpp" ] || { echo "no fuzz target $1" >&2; exit 2; }; targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
[ "$execs" -gt 0 ] || jobs=1

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
mkdir -p build-fuzz/artifacts
status=0
for name in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$name"
  if [ "$execs" -gt 0 ]; then
    limit=(-runs=$(((execs + jobs - 1) / jobs)))
  else
    limit=(-max_total_time="$seconds")
  fi
  pids=()
  for j in $(seq 1 "$jobs"); do
    "build-fuzz/bin/fuzz-$name" "${limit[@]}" -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$name-" \
      "build-fuzz/corpus/$name" "fuzz/corpus/$name" >"build-fuzz/fuzz-$name.$j.log" 2>&1 &
    pids+=($!)
  done
  for j in "${!pids[@]}"; do
    if ! wait "${pids[$j]}"; then
      echo "fuzz-$name failed; see build-fuzz/fuzz-$name.$((j + 1)).log" >&2
      status=1
    fi
  done
  total=0
  for j in $(seq 1 "$jobs"); do
    n=$(grep -o 'stat::number_of_executed_units: [0-9]*' "build-fuzz/fuzz-$name.$j.log" | grep -o '[0-9]*$' || echo 0)
    total=$((total + n))
  done
  echo "BENCH fuzz.$name.execs $total execs"
done
exit $status
