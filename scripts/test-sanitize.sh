#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer into a build
# directory of its own and runs the unit, GL and e2e tests under them, with leak detection.
# Any finding in our code fails the run; third-party findings that cannot be fixed here are
# suppressed, one commented entry each, in tests/sanitizers/.
# Usage: scripts/test-sanitize.sh [BUILD_DIR] [JOBS]. The assets come from the regular build.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-asan}"
jobs="${2:-$(nproc)}"
screen="${TEST_SCREEN:-640x360x24}"

if [ ! -d assets/models ] || [ ! -f assets/audio/ember_vale.wav ]; then
    echo "error: the generated assets are missing: run make build first" >&2
    exit 1
fi

start=$(date +%s)
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEV_SANITIZE=address,undefined \
        -DEV_STB_FROM_HEADERS=ON -DEV_GENERATE_ASSETS=OFF -DEV_BUILD_BENCH=OFF
fi
cmake --build "$build" -j "$jobs"
built=$(date +%s)

suppressions="$PWD/tests/sanitizers"
# Keeps the GL driver mapped until the leak check (see the file); plain C, no sanitizers.
keep_loaded="$(cd "$build" && pwd)/libkeep_libraries_loaded.so"
cc -shared -fPIC -O2 -o "$keep_loaded" tests/sanitizers/keep_libraries_loaded.c
# A finding ends the program with status 86, which no test expects of a program it runs,
# after a report with its stack on standard error. The options reach every program the
# tests start (the capture tool, the demo), and are ignored by those built without sanitizers.
# verify_asan_link_order=0: the preloaded library comes before the ASan runtime.
export ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=1:exitcode=86:halt_on_error=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86:suppressions=$suppressions/ubsan.supp"
status=0
(cd "$build" && LD_PRELOAD="$keep_loaded" SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 $screen -noreset" \
    ctest --output-on-failure -j "$jobs" -LE 'windows|dist|web') || status=$?
finished=$(date +%s)
echo "test-sanitize: build $((built - start)) s, tests $((finished - built)) s"
exit "$status"
