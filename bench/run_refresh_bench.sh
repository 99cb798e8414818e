#!/bin/sh
# Times the window's refresh_all on a year of statements (2,016 documents), offscreen, on one core.
#   bench/run_refresh_bench.sh        BUILD_DIR overrides the build folder (default build-bench)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCORVANE_BENCH=ON -DCORVANE_TESTS=OFF > /dev/null
cmake --build "$build" -j2 --target refresh_bench > /dev/null
QT_QPA_PLATFORM=offscreen taskset -c 0 "$build/bench/refresh_bench" --benchmark_counters_tabular=true
