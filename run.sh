#!/usr/bin/env bash
# Installs what is missing, builds, and starts Mireval. Without a display it
# runs the command-line sweep on the Si:P example instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/app/mireval
fi
echo "No display: running the command-line sweep on examples/si-p-1e16.n_p" >&2
exec build/cli/mireval-sweep --mode 0 examples/si-p-1e16.n_p
