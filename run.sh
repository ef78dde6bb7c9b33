#!/usr/bin/env bash
# Installs what is missing, builds, and starts Mireval. Until the window is
# built this runs the command-line sweep on the Si:P example.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
exec build/cli/mireval-sweep --mode 0 examples/si-p-1e16.n_p
