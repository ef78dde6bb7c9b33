#!/usr/bin/env bash
# Builds the tests with a sanitizer in its own folder and runs them there.
# Usage: scripts/sanitize.sh thread|address,undefined
# Expects the packages of scripts/setup.sh to be installed.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitizer=$1
folder=build-$(echo "$sanitizer" | tr ',' '-')

# Qt itself is not built with ThreadSanitizer, whose reports about Qt's own
# locking would be noise: the thread run covers everything but the window.
ui=ON
[ "$sanitizer" = thread ] && ui=OFF
cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMIREVAL_SANITIZE="$sanitizer" -DMIREVAL_BUILD_BENCH=OFF -DMIREVAL_BUILD_UI=$ui
cmake --build "$folder"

# Reports end the test with an error: no suppressions.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
export ASAN_OPTIONS="detect_leaks=1 abort_on_error=1 detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1"
ctest --test-dir "$folder" --output-on-failure --timeout 900 -j "$(nproc)"
