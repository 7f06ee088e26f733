#!/usr/bin/env bash
# The designer closed by a window manager while a caption is being dragged, in the whole program
# under a real X server with openbox: the left button goes down on caption a1 and the pointer
# moves, then Alt+F4 (openbox's close, as its close button) closes "设计区" while the button is
# still down. The designer goes, MainWindow comes back before the button is let go, and Esc on it
# ends the program with exit code 0. Skipped (exit 77) when openbox is not installed.
# Usage: designer_wmclose_e2e.sh PROGRAM   (run inside xvfb-run, with DISPLAY set)
set -uo pipefail
program=$1
if ! command -v openbox >/dev/null || ! command -v xprop >/dev/null; then
  echo "SKIP: openbox or xprop is not installed (scripts/install-deps.sh installs them)"
  exit 77
fi
work=$(mktemp -d)
log=$work/program.log
pid=""
manager_pid=""
# shellcheck source=../e2e/xsession.sh
source "${ZANVIK_E2E_HELPERS:?run through ctest}"

clean_up() {
  xdotool mouseup 1 2>/dev/null
  stop_started
  if [ -n "$manager_pid" ]; then
    kill "$manager_pid" 2>/dev/null
    wait "$manager_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap clean_up EXIT
# Openbox's own settings (Alt+F4 closes the active window) and an empty settings folder for the
# program.
export XDG_CONFIG_HOME=$work/config
mkdir "$work/tmp"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
manager_pid=$!
# A running window manager names its check window on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$manager_pid" 2>/dev/null || fail "openbox ended at start: $(cat "$work/openbox.log")"
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  fail "openbox did not take the screen"

start_program env TMPDIR="$work/tmp" "$program"
open_tile 1 "设计区" "tile 1 opened no designer"
wait_until_gone "Zanvik1.2" || fail "MainWindow stayed visible while the designer was open"

# Caption a1 (152, 184), 224 × 72: pressed, and moved while the button stays down.
xdotool mousemove $((X + 264)) $((Y + 195))
xdotool mousedown 1
sleep 0.2
for step in 1 2 3; do
  xdotool mousemove $((X + 264 - 10 * step)) $((Y + 195 - 10 * step))
  sleep 0.1
done
xdotool key alt+F4
wait_until_gone "设计区" || fail "Alt+F4 did not close the designer during the drag"
wait_for_main "MainWindow did not come back after the designer was closed during a drag"
xdotool mouseup 1

end_program_with_escape "$main"
echo "PASS"
