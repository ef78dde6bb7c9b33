#!/usr/bin/env bash
# Time and peak memory of mireval-sweep as the sweep grows tenfold at each
# step: the rows stream out, so the peak should stay flat.
# Needs GNU time (Debian package "time") and a build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
sweep=build/cli/mireval-sweep
for step in 1 0.1 0.01 0.001; do
    points=$("$sweep" --sample Si --ND 1e16 --dED 45 --TStep "$step" --format csv | tail -n +2 | wc -l)
    figures=$( { /usr/bin/time -f '%e s, peak RSS %M KiB' \
        "$sweep" --sample Si --ND 1e16 --dED 45 --TStep "$step" > /dev/null; } 2>&1 )
    printf 'step %-6s %8d points: %s\n' "$step" "$points" "$figures"
done
