#!/usr/bin/env bash
# Builds the skin benchmarks optimised (build/x86_64-release, or
# TAVMIO_BENCH_RELEASE_BUILD) and runs each under Wine on a virtual display.
#   bash bench/skin/run.sh [rounds]   (default 9; each bench finds the program's theme itself)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${TAVMIO_BENCH_RELEASE_BUILD:-$ROOT/build/x86_64-release}"
bash "$ROOT/tools/setup.sh"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTAVMIO_TESTS=OFF >/dev/null
fi
BENCHES=(skin_engine_bench skin_controls_bench skin_frame_bench)
cmake --build "$BUILD" -j "${TAVMIO_JOBS:-2}" --target "${BENCHES[@]}" >/dev/null
TAVMIO_WINEPREFIX="$BUILD/wineprefix"
. "$ROOT/tools/wine-env.sh"
tav_wine_session
for bench in "${BENCHES[@]}"; do
  "$ROOT/tools/wine-run" "$BUILD/bench/skin/$bench.exe" "$@"
done
