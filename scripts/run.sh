#!/usr/bin/env bash
# Installs what is missing, builds the program and the modules it loads (optimised, into
# build-release/ or $RELEASE_BUILD_DIR), and starts it. scripts/test.sh builds everything else.
set -euo pipefail
cd "$(dirname "$0")/.."
# A window needs a screen; say so before installing and building anything.
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'TEXT'
Trevio is a desktop program and needs a graphical session, but there is no display here
(DISPLAY and WAYLAND_DISPLAY are empty). Start it from a desktop session, or on a virtual
screen:  sudo apt-get install xvfb && xvfb-run -a scripts/run.sh
TEXT
  exit 1
fi
bash scripts/install-deps.sh
BUILD_DIR=${RELEASE_BUILD_DIR:-build-release}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
fi
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target trevio
exec "$BUILD_DIR/bin/trevio" "$@"
