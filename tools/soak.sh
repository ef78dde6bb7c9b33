#!/usr/bin/env bash
# The window soak: the real main window on Xvfb, a chart page showing, under
# random user actions (Run, Pause, Resume, Stop, Open, Clear, other inputs) for
# SECONDS (default 600). Prints the actions of every kind, how long the event
# loop took over each, the longest gap of a 10 ms timer, and the resident
# memory every 10 s; exits non-zero when an action took over 1 s, the window
# reached a broken state, or it crashed.
#
# Usage: tools/soak.sh [SECONDS] [--hog] [--seed N]
#   --hog     another process keeps one core busy for the whole soak
#   --seed N  repeats the actions of an earlier soak (its first line gives the seed)
# Builds bench/mireval_window_soak in build-soak/ when needed; installs from
# Debian what is missing (the build's packages, xvfb, xauth; gdb for stacks
# on a hang or crash).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
hog=0
args=()
while (($#)); do
    case "$1" in
        --hog) hog=1 ;;
        --seed) args+=(--seed "$2"); shift ;;
        [0-9]*) seconds=$1 ;;
        *) echo "usage: tools/soak.sh [SECONDS] [--hog] [--seed N]" >&2; exit 64 ;;
    esac
    shift
done

scripts/install-packages.sh g++ cmake ninja-build pkg-config libbenchmark-dev qt6-base-dev libqcustomplot-dev \
    fonts-ipafont-gothic fonts-ipafont-mincho xvfb xauth gdb

# Its own build folder, apart from build/.
if [ ! -f build-soak/build.ninja ]; then
    cmake -S . -B build-soak -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIREVAL_BUILD_TESTS=OFF >&2
fi
cmake --build build-soak --target mireval_window_soak >&2

hog_pid=
if ((hog)); then
    timeout $((${seconds%.*} + 120)) sh -c 'while :; do :; done' &
    hog_pid=$!
    echo "another process (pid $hog_pid) keeps one core busy" >&2
fi
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" build-soak/bench/mireval_window_soak "$seconds" "${args[@]}" || status=$?
if [ -n "$hog_pid" ]; then
    kill "$hog_pid" 2>/dev/null || true
    wait "$hog_pid" 2>/dev/null || true
fi
if ((status > 128)); then
    echo "the soak ended by signal $((status - 128))" >&2
fi
exit $status
