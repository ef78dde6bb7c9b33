#!/usr/bin/env bash
# Installs what Mireval needs on Debian 12 (only what is missing), then
# configures and builds it in build/. Used by run.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    g++ cmake ninja-build pkg-config   # toolchain
    libgtest-dev libbenchmark-dev      # tests and benchmarks
    qt6-base-dev qt6-qpa-plugins       # the window, and the offscreen platform of its tests
    libqcustomplot-dev                 # the charts (its Qt 6 build)
    fonts-ipafont-gothic fonts-ipafont-mincho  # Japanese faces for the layout's fonts
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing missing packages: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        sudo=()
    elif command -v sudo >/dev/null 2>&1; then
        sudo=(sudo)
    else
        echo "error: installing ${missing[*]} needs root or sudo" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release ${MIREVAL_CMAKE_ARGS:-}
cmake --build build
