#!/usr/bin/env bash
# A picture copied in battle mode outlives the program where the desktop keeps the clipboard:
# in the whole program under a real X server with a clipboard manager (xfsettingsd, which keeps
# what a program hands over by the freedesktop CLIPBOARD_MANAGER handshake and nothing else)
# and the real image server on 127.0.0.1:11342 with a fresh, seeded data folder. Tile 3 opens
# the gallery, the first title is downloaded and copied, Zanvik is closed (exit code 0), and
# then another program (xclip) still reads the same picture from the clipboard as a PNG.
# Skipped (exit 77) when xfsettingsd or dbus-daemon is not installed, or port 11342 is taken.
# Usage: gallery_clipboardmanager_e2e.sh PROGRAM SERVER SAMPLE   (inside xvfb-run, DISPLAY set)
set -uo pipefail
program=$1
server=$2
sample=$3
for tool in xfsettingsd dbus-daemon python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done
# shellcheck source=../e2e/xsession.sh
source "${ZANVIK_E2E_HELPERS:?run through ctest}"
# shellcheck source=battlemode.sh
source "$(dirname "$0")/battlemode.sh"
work=$(mktemp -d)
log=$work/program.log
server_log=$work/server.log
pid=""
server_pid=""
manager_pid=""
bus_pid=""

clean_up() {
  stop_started
  local each
  for each in "$manager_pid" "$bus_pid"; do
    [ -n "$each" ] || continue
    kill "$each" 2>/dev/null
    wait "$each" 2>/dev/null
  done
  rm -rf "$work"
}
trap clean_up EXIT
# The clipboard manager's settings and the program's (empty: the build's default server) stay
# in the scratch folder.
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data-home

# True when some client owns the X selection CLIPBOARD_MANAGER, as a clipboard manager does.
clipboard_manager_running() {
  python3 - <<'PYTHON'
import ctypes, ctypes.util, sys
x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetSelectionOwner.restype = ctypes.c_ulong
x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit(2)
owner = x11.XGetSelectionOwner(display, x11.XInternAtom(display, b"CLIPBOARD_MANAGER", 0))
sys.exit(0 if owner else 1)
PYTHON
}

# xfsettingsd reads its settings over a session bus of its own.
dbus-daemon --session --fork --print-address=3 --print-pid=4 \
  3>"$work/bus-address" 4>"$work/bus-pid" || fail "dbus-daemon did not start"
bus_pid=$(head -1 "$work/bus-pid")
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus-address") xfsettingsd --no-daemon --replace \
  >"$work/manager.log" 2>&1 &
manager_pid=$!
for _ in $(seq 100); do
  clipboard_manager_running && break
  kill -0 "$manager_pid" 2>/dev/null || fail "xfsettingsd ended at start: $(cat "$work/manager.log")"
  sleep 0.1
done
clipboard_manager_running || fail "xfsettingsd did not take the selection CLIPBOARD_MANAGER"

# A copy of the program with a cache folder of its own, so that the build tree's stays as it is.
mkdir -p "$work/tmp" "$work/bin/images"
cp "$program" "$work/bin/zanvik" || fail "cannot copy the program"
start_image_server "$server" "$work/data"
start_program env TMPDIR="$work/tmp" "$work/bin/zanvik"
copy_first_title "$sample" "$work/while-running.png"

press_escape "$gallery"
wait_for_main "MainWindow did not come back after the gallery closed"
end_program_with_escape "$main"

read_clipboard_png "$work/after-exit.png"
[ "$clipboard_size" = "$sample_size" ] ||
  fail "after Zanvik ended the clipboard picture is $clipboard_size, not $sample_size"
differing=$(/usr/bin/compare -metric AE "$work/while-running.png" "$work/after-exit.png" null: 2>&1)
[ "${differing%% *}" = 0 ] || fail "after Zanvik ended the clipboard picture differs in $differing pixels"
echo "PASS"
