#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb), with DISPLAY set
# for it; the display goes when the command ends, and its exit status is the
# command's.
#   own-display.sh <screen WxHxD> <command> [arguments...]
# The X server itself takes the first free display number (-displayfd) and
# says which, so that tests started at the same time (ctest -j, or another
# suite on the same machine) never pick the same display, as two
# `xvfb-run -a` can.
set -euo pipefail
screen=$1
shift
work=$(mktemp -d)
xvfb=
cleanup() {
    if [[ -n $xvfb ]]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
# The number arrives once the server accepts connections; nothing arrives
# (end of file) when it could not start.
display=
read -r display <"$work/display" || true
if [[ -z $display ]]; then
    echo "own-display.sh: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
status=0
DISPLAY=":$display" "$@" || status=$?
exit "$status"
