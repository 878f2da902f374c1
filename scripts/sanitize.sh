#!/usr/bin/env bash
# The developers' check: builds the whole suite with AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer into its own folder (build-sanitize, or $BUILD_DIR) and runs every test,
# the server and window tests included. Any sanitizer report fails the run, also one from a
# program that a test starts and whose exit the test does not look at.
# Built with clang unless CC and CXX name another compiler; extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export CC=${CC:-clang}
export CXX=${CXX:-clang++}
if [ "$CXX" = clang++ ] && { ! command -v clang++ >/dev/null 2>&1 || ! dpkg -s libclang-rt-dev >/dev/null 2>&1; }; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends clang libclang-rt-dev
fi

BUILD_DIR=${BUILD_DIR:-build-sanitize}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTREVIO_SANITIZE=ON -DTREVIO_WERROR=ON
fi

# Reports go to files as well as making the program fail, so that none goes unseen. The
# build already runs the test programs once (to list their tests), hence set before it.
# The three sanitizers share one runtime, where the last options read name the file: one
# name for all, so that a leak is not filed as "ubsan". A leak's stack stops at the first
# system library built without frame pointers: run that one test again with
# fast_unwind_on_malloc=0 added to ASAN_OPTIONS for the whole stack (too slow for every run).
reports="$PWD/$BUILD_DIR/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$reports/report"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/report"
# Leaks that are the system libraries' own and hold no frame of ours are listed, with why,
# in scripts/lsan.supp; anything else still fails the run.
export LSAN_OPTIONS="log_path=$reports/report:suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}"

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${JOBS:-$(nproc)}" "$@" || status=$?

if [ -n "$(ls -A "$reports")" ]; then
  for f in "$reports"/*; do
    echo "==== $f"
    cat "$f"
  done
  echo "Sanitizer reports: see above (kept in $reports)." >&2
  exit 1
fi
exit "$status"
