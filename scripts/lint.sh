#!/usr/bin/env bash
# Fails when a C++ file is not formatted as .clang-format says, or when
# clang-tidy (.clang-tidy) finds something in the libraries, cli/, app/, the
# Python module (python/) or the benchmarks (bench/).
# Needs a configured build in build/ (its compile_commands.json).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh clang-format clang-tidy

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "format: every C++ file as .clang-format says"

# The build's GCC-only options mean nothing to clang-tidy (the Python module's
# link-time optimisation brings -fno-fat-lto-objects).
git ls-files -z 'engine/*.cpp' 'paramfile/*.cpp' 'sweep/*.cpp' 'measured/*.cpp' 'run/*.cpp' 'cli/*.cpp' 'ui/*.cpp' \
    'app/*.cpp' 'python/*.cpp' 'bench/*.cpp' \
    | xargs -0 -P "$(nproc)" -n 4 clang-tidy -p build --quiet --extra-arg=-Wno-unknown-warning-option \
        --extra-arg=-Wno-ignored-optimization-argument 2>&1 \
    | { grep -v ' warnings\? generated\.$' || true; }
echo "clang-tidy: engine/, paramfile/, sweep/, measured/, run/, ui/, cli/, app/, python/ and bench/ clean"
