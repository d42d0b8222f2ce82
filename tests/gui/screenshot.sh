#!/usr/bin/env bash
# Screenshots of every window under Xvfb, at scale factor 1 on a 1280x1024
# screen and at scale factor 2 on a 1920x1080 one: the main window after
# start-up, the whole screen, during and after a short run with each result
# tab, and every dialog of the menus. Each picture is then read back and
# checked to be a drawn window, not a blank one; the driver itself fails when
# the main window does not fit on its screen.
#   screenshot.sh <orva_gui_driver> <output directory>
set -euo pipefail
driver=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The leak checker is for the unit tests; the X libraries keep their
# allocations to the end of the process.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for setting in "1 1280x1024" "2 1920x1080"; do
    read -r scale screen <<<"$setting"
    shots="$out/scale-$scale"
    mkdir -p "$shots" "$work/$scale"
    QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb "$(dirname "$0")/own-display.sh" "${screen}x24" \
        "$driver" shot "$work/$scale" "$shots/main"
    for shot in "$shots"/main-*.png; do
        QT_QPA_PLATFORM=offscreen "$driver" check "$shot" $((500 * scale)) $((400 * scale))
    done
    for shot in "$shots"/dialog-*.png; do
        QT_QPA_PLATFORM=offscreen "$driver" check "$shot" $((200 * scale)) $((60 * scale))
    done
done
