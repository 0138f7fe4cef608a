#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
if [ ! -f "$root/fuzz/CMakeLists.txt" ]; then
    echo "no fuzz targets"
    exit 0
fi
"$root/scripts/install-deps.sh"
build=$root/build-fuzz
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DBKF_FUZZ=ON -DBKF_TESTS=OFF -DBKF_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fuzzers --parallel "$(nproc)"
shopt -s nullglob
for fuzzer in "$build"/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    corpus="$build/corpus-$name"
    mkdir -p "$corpus"
    echo "-- $name for ${seconds}s"
    QT_QPA_PLATFORM=offscreen "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 "$corpus" 2>&1 | tail -n 3
done
