#!/bin/sh
# Builds the benchmarks in the default build tree and prints the cost of a
# run of each program beside its floor, then the time of the toolkit's
# commands as whole processes beside the compilers', then the time the
# forge and the checker take inside one process, the time and memory a
# large JPEG takes to become a source, and how faithful tone pictures of
# photographs are, with the forge's cost beside gcc and jp2a (apt-get
# install jp2a for the last).
#   bench/run.sh [RUNS [ROUNDS]]
#     RUNS: wall-time runs per program, default 500
#     ROUNDS: runs of the compilers per toolkit figure, default 21
set -eu
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build build --target benchmarks >/dev/null
echo "## The cost of a run (callgrind instructions; wall time)"
build/bench/bench_cost "${1:-500}"
echo
echo "## The toolkit's commands against the compilers (wall time)"
build/bench/bench_toolkit "${2:-21}"
echo
echo "## From a 4000 x 3000 JPEG to a source"
build/bench/bench_image
echo
echo "## Sizing: the default forge beside gcc, the forge at the rows asked"
build/bench/bench_sizes
echo
echo "## Photographs: tone pictures beside their ceilings, and the forge's cost"
build/bench/bench_tone
if [ -x build/bench/forge_bench ]; then
  echo
  echo "## The toolkit (Google Benchmark)"
  build/bench/forge_bench --benchmark_min_time=0.5
fi
