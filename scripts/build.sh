#!/usr/bin/env bash
# Configures (once) and builds everything into build/ (or $BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
BUILD_TYPE=${BUILD_TYPE:-Debug}
# TREVIO_WERROR=ON (as the CI run sets it) turns warnings into errors, also in a build
# folder configured before.
options=()
if [ -n "${TREVIO_WERROR:-}" ]; then
  options+=(-DTREVIO_WERROR="$TREVIO_WERROR")
fi
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "${options[@]}"
elif [ ${#options[@]} -gt 0 ]; then
  cmake -S . -B "$BUILD_DIR" "${options[@]}"
fi
jobs=${JOBS:-$(nproc)}
cmake --build "$BUILD_DIR" -j "$jobs" "$@"
