#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ -x "$BUILD_DIR/bin/trevio" ]; then
  exec "$BUILD_DIR/bin/trevio"
fi
echo "Built. The program has no main window yet, so there is nothing to start."
