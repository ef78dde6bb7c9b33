#!/usr/bin/env bash
# Renders the window, its chart pages and dialogs under Xvfb into PNG files.
# Needs the packages xvfb and xauth, and a build in build/ (or in MIREVAL_BUILD_DIR).
# Usage: tools/screenshots.sh [OUTPUT_FOLDER]   (default: build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
mkdir -p "$out"
build=${MIREVAL_BUILD_DIR:-build}
xvfb-run -a -s "-screen 0 1024x768x24" "$build/tests/mireval_screenshots" "$out"
ls "$out"
