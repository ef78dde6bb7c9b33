#!/usr/bin/env bash
# The sweep's CPU as ratios of paired runs, each pair run back to back so
# that both sides see the same load: the 99,001-point Si:P sweep
# (`mireval-sweep --jobs 1`) under the measured host model against the
# standard one, and under the standard one against the NumPy float64 anchor.
# Prints every pair's ratio and their median.
# Usage: bench/paired-ratios.sh [BUILD_DIR] [PAIRS]   (build/ and 7 by default)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
pairs=${2:-7}
sweep=$build/cli/mireval-sweep
si_p=(--sample Si --ND 1e16 --dED 45 --TStart 10 --TEnd 1000 --TStep 0.01 --format csv --jobs 1)
scripts/install-packages.sh python3-numpy

# CPU seconds (user + system) of a command, to the microsecond.
cpu() {
    /usr/bin/python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{usage.ru_utime + usage.ru_stime:.4f}")' "$@"
}

# pair NAME COMMAND-A -- COMMAND-B: CPU of A ÷ CPU of B, alternating which goes first.
pair() {
    local name=$1; shift
    local a=() b=()
    while [ "$1" != -- ]; do a+=("$1"); shift; done
    shift
    b=("$@")
    local ratios=()
    for i in $(seq "$pairs"); do
        local ta tb
        if ((i % 2)); then ta=$(cpu "${a[@]}"); tb=$(cpu "${b[@]}")
        else tb=$(cpu "${b[@]}"); ta=$(cpu "${a[@]}"); fi
        ratios+=("$(awk -v a="$ta" -v b="$tb" 'BEGIN { printf "%.3f", a / b }')")
        echo "  $name: $ta s ÷ $tb s" >&2
    done
    printf "%-40s median %s (pairs: %s)\n" "$name" \
        "$(printf "%s\n" "${ratios[@]}" | sort -n | sed -n "$(((pairs + 1) / 2))p")" "${ratios[*]}"
}

pair "measured ÷ standard host model" $sweep "${si_p[@]}" --host-model measured -- $sweep "${si_p[@]}"
pair "mireval-sweep ÷ NumPy float64" $sweep "${si_p[@]}" -- /usr/bin/python3 bench/numpy_anchor.py --sweep si-p --dtype float64
