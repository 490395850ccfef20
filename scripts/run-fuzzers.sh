#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer
# on, stb compiled in so that its decoder is instrumented) and runs each for a set time.
# New inputs go to BUILD_DIR/corpus/<name>; the checked-in seeds in fuzz/corpus/<name> are
# only read. A crash leaves its input in BUILD_DIR/crashes/ and fails the run: add it to the
# seed corpus once it is fixed, so the unit tests keep replaying it.
# Usage: scripts/run-fuzzers.sh [BUILD_DIR] [SECONDS_PER_TARGET] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-fuzz}"
seconds="${2:-60}"
jobs="${3:-$(nproc)}"

./scripts/setup-deps.sh fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEV_BUILD_FUZZERS=ON \
        -DEV_SANITIZE=address,undefined -DEV_STB_FROM_HEADERS=ON -DEV_GENERATE_ASSETS=OFF \
        -DEV_BUILD_TESTS=OFF -DEV_BUILD_TOOLS=OFF -DEV_BUILD_BENCH=OFF
fi
cmake --build "$build" -j "$jobs" --target fuzzers

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "$build/crashes"
failed=()
for seeds in fuzz/corpus/*/; do
    name=$(basename "$seeds")
    mkdir -p "$build/corpus/$name"
    echo "== fuzz_$name for $seconds s"
    if ! "$build/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/crashes/$name-" "$build/corpus/$name" "$seeds"; then
        failed+=("$name")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: failed: ${failed[*]} (inputs in $build/crashes/)" >&2
    exit 1
fi
echo "fuzz: every target ran $seconds s without a finding"
