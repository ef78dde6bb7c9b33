#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built for
# use, then again under ThreadSanitizer and under AddressSanitizer with
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
ctest --test-dir build --output-on-failure --timeout 300 -j "$(nproc)"
scripts/sanitize.sh thread
scripts/sanitize.sh address,undefined
