#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
BUILD_DIR="${BUILD_DIR:-build}"
# Let a fresh clone in another folder reuse the compiler cache of earlier builds.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# A compiler warning fails the build here (KELVANE_WERROR); a developer's own build only shows it.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_WERROR=ON
cmake --build "$BUILD_DIR"
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" "$@"
