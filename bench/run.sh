#!/bin/sh
# Builds the benchmarks in the default build tree and prints the cost of a
# run of each program beside its floor, then the time the forge and the
# checker take on the checked-in source.
#   bench/run.sh [RUNS]     (RUNS: wall-time runs per program, default 500)
set -eu
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build build --target benchmarks >/dev/null
echo "## The cost of a run (callgrind instructions; wall time)"
build/bench/bench_cost "${1:-500}"
if [ -x build/bench/forge_bench ]; then
  echo
  echo "## The toolkit (Google Benchmark)"
  build/bench/forge_bench --benchmark_min_time=0.5
fi
