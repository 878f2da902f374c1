#!/usr/bin/env bash
# A newcomer's first run: scripts/run.sh builds only the program and the modules it loads, in
# an optimised build folder of its own, and starts it; scripts/test.sh still builds
# everything; without a display the script and the program say that a graphical session is
# needed and how to run under xvfb-run, and so does the README.
set -euo pipefail
build=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Stand-ins for the tools the scripts call; they record what they were asked to do.
tools=$tmp/tools
mkdir -p "$tools"
cat >"$tools/cmake" <<'TOOL'
#!/usr/bin/env bash
echo "cmake $*" >>"$CALLS"
prev=
for a in "$@"; do
  if [ "$prev" = -B ]; then mkdir -p "$a" && touch "$a/build.ninja"; fi
  if [ "$prev" = --build ]; then
    mkdir -p "$a/bin"
    printf '#!/bin/sh\necho "started $*" >>"$CALLS"\n' >"$a/bin/trevio"
    chmod +x "$a/bin/trevio"
  fi
  prev=$a
done
TOOL
printf '#!/bin/sh\nexit 0\n' >"$tools/dpkg"
printf '#!/bin/sh\necho "ctest $*" >>"$CALLS"\n' >"$tools/ctest"
chmod +x "$tools"/*
export CALLS=$tmp/calls.txt
run() { # runs a script of the repository with the stand-ins first on the path
  env PATH="$tools:$PATH" "$@"
}

# 1. No display: run.sh says so and builds nothing.
: >"$CALLS"
set +e
run env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM RELEASE_BUILD_DIR="$tmp/rel" \
  bash "$src/scripts/run.sh" >"$tmp/out.txt" 2>&1
code=$?
set -e
[ "$code" = 1 ] || { cat "$tmp/out.txt"; fail "run.sh without a display ended with $code"; }
grep -q "graphical session" "$tmp/out.txt" || fail "run.sh does not say a graphical session is needed"
grep -q "xvfb-run" "$tmp/out.txt" || fail "run.sh does not name xvfb-run"
[ ! -s "$CALLS" ] || { cat "$CALLS"; fail "run.sh built without a display"; }

# 2. With a display: an optimised build of the program target only, in its own folder.
: >"$CALLS"
run env DISPLAY=:99 RELEASE_BUILD_DIR="$tmp/rel" JOBS=2 bash "$src/scripts/run.sh" --seen >"$tmp/out.txt" 2>&1 \
  || { cat "$tmp/out.txt"; fail "run.sh failed"; }
grep -q -- "-B $tmp/rel .*-DCMAKE_BUILD_TYPE=Release" "$CALLS" || { cat "$CALLS"; fail "no optimised configure"; }
grep -q -- "-DBUILD_TESTING=OFF" "$CALLS" || { cat "$CALLS"; fail "run.sh configures the tests"; }
grep -q -- "--build $tmp/rel -j 2 --target trevio$" "$CALLS" || { cat "$CALLS"; fail "run.sh does not build the program target"; }
[ "$(grep -c -- "--build" "$CALLS")" = 1 ] || { cat "$CALLS"; fail "run.sh builds more than the program"; }
grep -qx "started --seen" "$CALLS" || { cat "$CALLS"; fail "run.sh did not start the program with its arguments"; }
# A second start reuses the configured folder.
: >"$CALLS"
run env DISPLAY=:99 RELEASE_BUILD_DIR="$tmp/rel" bash "$src/scripts/run.sh" >/dev/null 2>&1 || fail "second run"
! grep -q -- "-B " "$CALLS" || fail "run.sh configures again"

# 3. test.sh builds every target into the usual folder and runs the tests.
: >"$CALLS"
run env BUILD_DIR="$tmp/dbg" JOBS=2 bash "$src/scripts/test.sh" -L unit >"$tmp/out.txt" 2>&1 \
  || { cat "$tmp/out.txt"; fail "test.sh failed"; }
grep -q -- "--build $tmp/dbg -j 2$" "$CALLS" || { cat "$CALLS"; fail "test.sh does not build everything"; }
grep -q "^ctest --test-dir $tmp/dbg" "$CALLS" || { cat "$CALLS"; fail "test.sh runs no tests"; }

# 4. The program itself, without a display: plain words and a plain exit instead of an abort.
home=$tmp/home
mkdir -p "$home"
for platform in "" "xcb" "wayland;xcb"; do
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform" HOME="$home" XDG_DATA_HOME="$home/.local/share" \
    timeout 120 "$build/bin/trevio" >"$tmp/out.txt" 2>&1
  code=$?
  set -e
  [ "$code" = 1 ] || { cat "$tmp/out.txt"; fail "trevio without a display ($platform) ended with $code"; }
  grep -q "sesji graficznej" "$tmp/out.txt" || { cat "$tmp/out.txt"; fail "no Polish explanation ($platform)"; }
  grep -q "xvfb-run" "$tmp/out.txt" || fail "trevio does not name xvfb-run ($platform)"
  ! grep -q "Reinstalling" "$tmp/out.txt" || fail "Qt's abort message ($platform)"
done
[ -z "$(ls -A "$home")" ] || fail "the program wrote into the home folder without a display"

# A display that is named but not there gets the same words.
set +e
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:97 HOME="$home" XDG_DATA_HOME="$home/.local/share" \
  XDG_RUNTIME_DIR="$tmp" timeout 120 "$build/bin/trevio" >"$tmp/out.txt" 2>&1
code=$?
set -e
[ "$code" = 1 ] || { cat "$tmp/out.txt"; fail "trevio with an unreachable display ended with $code"; }
grep -q "xvfb-run" "$tmp/out.txt" || { cat "$tmp/out.txt"; fail "no explanation for an unreachable display"; }

# 5. The README says it in one line.
grep -q "xvfb-run" "$src/README.md" || fail "the README does not say how to run without a display"
echo "first run ok"
