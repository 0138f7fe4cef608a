#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite (headless).
#   scripts/test.sh              the suite
#   scripts/test.sh --sanitize   the suite built with AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# Warnings are errors in CI; set every time, so that a build folder made in CI does not keep it.
werror=OFF
[ -n "${CI:-}" ] && werror=ON
if [ "${1:-}" = "--sanitize" ]; then
    export BUILD_DIR=${BUILD_DIR:-$root/build-asan} BUILD_TYPE=Debug
    "$root/scripts/build.sh" -DBKF_SANITIZE=ON -DBKF_BENCHMARKS=OFF -DBKF_WERROR=$werror
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
    export BUILD_DIR=${BUILD_DIR:-$root/build}
    "$root/scripts/build.sh" -DBKF_WERROR=$werror
fi
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)"
