#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built for
# use (warnings are errors), then the format and clang-tidy checks, then the
# tests again under ThreadSanitizer and under AddressSanitizer with
# UndefinedBehaviorSanitizer, and a short run of each libFuzzer target.
set -euo pipefail
cd "$(dirname "$0")"
MIREVAL_CMAKE_ARGS="-DMIREVAL_WERROR=ON ${MIREVAL_CMAKE_ARGS:-}" scripts/setup.sh
ctest --test-dir build --output-on-failure --timeout 300 -j "$(nproc)"
scripts/lint.sh
scripts/sanitize.sh thread
scripts/sanitize.sh address,undefined
scripts/fuzz-smoke.sh
