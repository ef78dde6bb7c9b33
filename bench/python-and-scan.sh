#!/usr/bin/env bash
# Figures for the Python module and --scan (run after a build in build/):
#  - mireval.sweep of the 99,001-point Si:P sweep against mireval-sweep --jobs 1,
#    CPU seconds, the module's import included;
#  - the module's import time;
#  - a scan of 1,000 sweeps of 100 points, wall time with --jobs 1 and --jobs 2;
#  - Ctrl-C in a 5,000,000-point mireval.sweep: from SIGINT to KeyboardInterrupt.
# Usage: bench/python-and-scan.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
python=/usr/bin/python3
sweep=$build/cli/mireval-sweep
args=(--sample Si --ND 1e16 --dED 45 --TStart 10 --TEnd 1000 --TStep 0.01)

cpu() { /usr/bin/time -f "%U %S %e" "$@" 2>&1 > /dev/null | tail -n 1 | awk '{printf "%.3f", $1 + $2}'; }
best() { # the least of five runs
    local least=""
    for _ in 1 2 3 4 5; do
        local t
        t=$("$@")
        if [ -z "$least" ] || awk "BEGIN{exit !($t < $least)}"; then least=$t; fi
    done
    echo "$least"
}

terminal=$(best cpu "$sweep" "${args[@]}" --format csv --columns all --flags --jobs 1)
module=$(best cpu env PYTHONPATH="$build/python" "$python" -c \
    "import mireval; mireval.sweep(sample='Si', ND=1e16, dED=45, TStart=10, TEnd=1000, TStep=0.01, jobs=1)")
bare=$(best cpu "$python" -c "import numpy")
echo "99,001-point Si:P sweep, CPU seconds (best of 5):"
echo "  mireval-sweep --format csv --columns all --flags --jobs 1  $terminal"
echo "  python3: import mireval; mireval.sweep(..., jobs=1)         $module  ($(awk "BEGIN{printf \"%.2f\", $module / $terminal}")x)"
echo "  python3: import numpy alone                                 $bare"

import=$(PYTHONPATH="$build/python" "$python" -X importtime -c "import mireval" 2>&1 | awk -F'|' '/ mireval$/ {print $2}')
echo "import mireval: ${import// /} us (python3 -X importtime; NumPy loads at the first call)"

scan=(--sample Si --dED 45 --TStart 10 --TEnd 1000 --TStep 10 --format csv --scan ND=1e13:1e19:1000:log)
for jobs in 1 2; do
    wall=$(best sh -c "/usr/bin/time -f %e $sweep ${scan[*]} --jobs $jobs 2>&1 > /dev/null | tail -n 1")
    echo "scan of 1,000 sweeps of 100 points, --jobs $jobs: $wall s wall (best of 5)"
done

# A child sweeps 5,000,000 points; SIGINT comes 0.5, 1.5 and 3 s into it.
PYTHONPATH="$build/python" "$python" - <<'PY'
import os, signal, subprocess, sys, time
child = r"""
import time, mireval
print("started", flush=True)
try:
    mireval.sweep(sample="Si", ND=1e16, dED=45, TStart=10, TEnd=1000, TStep=990 / 5e6)
    print("finished", flush=True)
except KeyboardInterrupt:
    print(time.monotonic(), flush=True)
"""
for delay in (0.5, 1.5, 3.0):
    p = subprocess.Popen([sys.executable, "-c", child], stdout=subprocess.PIPE, text=True)
    p.stdout.readline()
    time.sleep(delay)
    sent = time.monotonic()
    p.send_signal(signal.SIGINT)
    caught = float(p.stdout.readline())
    p.wait()
    print(f"Ctrl-C {delay} s into a 5,000,000-point sweep: KeyboardInterrupt after {(caught - sent) * 1000:.1f} ms")
PY
