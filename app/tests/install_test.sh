#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the layout and the desktop entry, and
# starts the installed launcher for a moment with a home of its own.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
for f in lib/trevio/trevio lib/trevio/transl.so lib/trevio/strconv.so lib/trevio/docrender.so \
         lib/trevio/currexrates.so lib/trevio/geometrics.so lib/trevio/imagelib.so \
         lib/trevio/Hints/welcome.html lib/trevio/Help/index.html bin/trevio share/applications/trevio.desktop \
         share/icons/hicolor/64x64/apps/trevio.png; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
[ -x "$prefix/bin/trevio" ] || fail "launcher not executable"
[ ! -e "$prefix/lib/trevio/transl_lacking.so" ] || fail "test module installed"
desktop-file-validate "$prefix/share/applications/trevio.desktop" || fail "desktop entry invalid"
grep -q '^Name\[pl\]=' "$prefix/share/applications/trevio.desktop" || fail "no Polish name"
grep -q '^Categories=Office;Finance;' "$prefix/share/applications/trevio.desktop" || fail "categories"

# The installed program runs from another folder and writes nothing under the prefix.
home=$tmp/home
mkdir -p "$home/run" && chmod 700 "$home/run"
before=$(find "$prefix" | sort | md5sum)
(cd "$tmp" && exec env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" \
  "$prefix/bin/trevio" >"$tmp/out.txt" 2>&1) &
program=$!
# Started once it holds its data folder; the bound only keeps a hang from stopping the run.
lock=$home/.local/share/Morvane/trevio/.trevio.lock
for ((i = 0; i < 1200; i++)); do
  [ -e "$lock" ] && break
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
if ! kill -0 "$program" 2>/dev/null; then
  set +e
  wait "$program"
  code=$?
  set -e
  cat "$tmp/out.txt"
  fail "launcher ended with $code"
fi
kill -INT "$program"
set +e
wait "$program"
set -e
[ -e "$lock" ] || { cat "$tmp/out.txt"; fail "the program took no data folder"; }
after=$(find "$prefix" | sort | md5sum)
[ "$before" = "$after" ] || fail "the program wrote under the prefix"
[ -d "$home/.local/share/Morvane/trevio" ] || fail "no data folder in the user's home"
perm=$(stat -c %a "$home/.local/share/Morvane/trevio")
[ "$perm" = 700 ] || fail "data folder is $perm"
echo "install layout ok"
