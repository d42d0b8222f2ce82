#!/usr/bin/env bash
# Screenshots of the main window under Xvfb: after start-up, during and after a
# short run, and its exclusion, activity-model and About dialogs. Each picture is then read back and checked to be a drawn window of the
# expected size, not a blank one.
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
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$driver" shot "$work" "$out/main"
for shot in "$out"/main-*.png; do
    QT_QPA_PLATFORM=offscreen "$driver" check "$shot" 740 560
done
for shot in "$out"/dialog-*.png; do
    QT_QPA_PLATFORM=offscreen "$driver" check "$shot" 300 250
done
