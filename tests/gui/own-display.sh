#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb), with DISPLAY set
# for it; the display goes when the command ends, and its exit status is the
# command's.
#   own-display.sh [--window-manager] <screen WxHxD> <command> [arguments...]
# The X server itself takes the first free display number (-displayfd) and
# says which, so that tests started at the same time (ctest -j, or another
# suite on the same machine) never pick the same display, as two
# `xvfb-run -a` can.
# With --window-manager a window manager (Openbox, with its stock settings:
# click to focus, new windows focused) runs on the display first, so that
# windows are activated, stacked and given the keyboard as on a desktop.
set -euo pipefail
wm=false
if [[ ${1:-} == --window-manager ]]; then
    wm=true
    shift
fi
screen=$1
shift
work=$(mktemp -d)
xvfb=
manager=
cleanup() {
    for pid in $manager $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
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

if $wm; then
    # The manager runs its start-up command once it manages the screen.
    # Its settings and caches stay in the work folder, away from the user's.
    XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" DISPLAY=":$display" \
        openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml --startup "touch $work/managed" \
        >"$work/wm.log" 2>&1 &
    manager=$!
    for _ in $(seq 100); do
        [[ -e $work/managed ]] && break
        if ! kill -0 "$manager" 2>/dev/null; then break; fi
        sleep 0.1
    done
    if [[ ! -e $work/managed ]]; then
        echo "own-display.sh: the window manager did not start" >&2
        cat "$work/wm.log" >&2
        exit 1
    fi
fi

status=0
DISPLAY=":$display" "$@" || status=$?
exit "$status"
