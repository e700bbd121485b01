#!/usr/bin/env bash
# Installs what is needed, builds everything and starts the main program `daily`.
# On the first start it creates its program folder with a blank job database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR"
exec "$BUILD_DIR/bin/daily"
