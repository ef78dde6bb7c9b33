#!/usr/bin/env bash
# Prints, in one run, the figures of the sweep's speed:
#  - mireval-sweep (one thread) against the NumPy anchors (float64 and long
#    double) on the Si:P and the four-species sweeps, under Boltzmann and
#    Fermi–Dirac statistics: median CPU and wall of 5 rounds;
#  - F½ against GSL's, in ns a call;
#  - the worst-case point, in µs;
#  - --jobs 1 against --jobs 2;
#  - the window: idle CPU over 5 s, and the 99,001-point sweep's CPU, wall,
#    longest event-loop gap and bytes per point, offscreen and on a display
#    (Xvfb), chart page and grid page, with and without a CPU hog.
# Needs a build in build/ (scripts/setup.sh); installs python3-numpy, xvfb and
# xauth from Debian when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh python3-numpy xvfb xauth
sweep=build/cli/mireval-sweep
rounds=5

# median of the rounds' "cpu wall" pairs, by CPU
measure() {
    for _ in $(seq $rounds); do
        /usr/bin/time -f "%U %S %e" -o /tmp/mireval-bench.$$ "$@" > /dev/null 2> /dev/null
        awk '{ printf "%.3f %.3f\n", $1 + $2, $3 }' /tmp/mireval-bench.$$
    done | sort -n | sed -n "$(((rounds + 1) / 2))p"
    rm -f /tmp/mireval-bench.$$
}

si_p=(--sample Si --ND 1e16 --dED 45 --TStart 10 --TEnd 1000 --TStep 0.01 --format csv)
four=(--sample Ge --ND 1e15 --dED 9.6 --NA 5e14 --dEA 11 --ND2 3e14 --dED2 12 --NA2 2e14 --dEA2 10
      --TStart 10 --TEnd 1000 --TStep 0.01 --format csv)

echo "== 99,001-point sweeps: median of $rounds rounds (CPU s, wall s)"
printf "%-36s %-16s %-16s\n" "" "Si:P" "four species"
row() {
    local name=$1; shift
    printf "%-36s %-16s %-16s\n" "$name" "$("$@" si-p)" "$("$@" four)"
}
tool() { if [ "$2" = si-p ]; then measure $sweep "${si_p[@]}" $1; else measure $sweep "${four[@]}" $1; fi; }
numpy() { measure /usr/bin/python3 bench/numpy_anchor.py --sweep "$([ "$2" = si-p ] && echo si-p || echo four-species)" --dtype "$1"; }
row "mireval-sweep --jobs 1" tool "--jobs 1"
row "mireval-sweep --jobs 1 --plain-bisection" tool "--jobs 1 --plain-bisection"
row "--jobs 1 --statistics fd" tool "--jobs 1 --statistics fd"
row "--jobs 1 --statistics fd --plain-bisection" tool "--jobs 1 --statistics fd --plain-bisection"
row "mireval-sweep --jobs 2" tool "--jobs 2"
# Every CSV column, and the same without the five transport columns (μn, μp, σ, ρ, R_H).
row "--jobs 1 --columns all" tool "--jobs 1 --columns all"
row "  … without the transport columns" tool "--jobs 1 --columns T,n,p,EF,Eg,Nc,Nv,ni,Ei,EcEF,EFEv,ionD1,ionA1,ionD2,ionA2,steps"
row "NumPy float64 (import included)" numpy float64
row "NumPy long double (import included)" numpy longdouble

echo
echo "== worst case (NA = 1e21 at 300 K) and an ordinary point, one call each"
build/bench/mireval_bench --benchmark_filter='BM_OnePoint' 2>/dev/null | grep BM_

echo
echo "== F½: the rational approximation against GSL's, per stretch of η"
build/bench/mireval_bench --benchmark_filter='BM_FermiDiracHalf' 2>/dev/null | grep BM_

if [ -x build/bench/mireval_window_bench ]; then
    echo
    echo "== the window"
    QT_QPA_PLATFORM=offscreen build/bench/mireval_window_bench --page chart 2>/dev/null
    if command -v xvfb-run > /dev/null; then
        for page in chart grid; do
            for hog in "" --hog; do
                echo
                xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/mireval_window_bench --page $page $hog 2>/dev/null
            done
        done
    fi
fi
