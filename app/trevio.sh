#!/bin/sh
# Starts the program from its folder, where it finds its companion modules and hints.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/trevio/trevio" "$@"
