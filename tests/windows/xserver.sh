#!/usr/bin/env bash
# An X server for the Windows programs that show windows under Wine: Xvfb on a free display
# (one 1024 x 768 screen, no TCP), started by a CTest fixture before the window tests and
# stopped after them. The display's name goes into FILE, which wine.sh reads when
# ZANVIK_DISPLAY_FILE names it; the server's process id into FILE.pid.
#
# Usage: xserver.sh --start FILE     exit code 0 once the server accepts clients
#        xserver.sh --stop FILE      stops the server that --start made (if any)
set -uo pipefail

action=${1:-}
file=${2:-}
if [ -z "$file" ]; then
  echo "usage: xserver.sh --start FILE | --stop FILE" >&2
  exit 2
fi

stop() {
  if [ -s "$file.pid" ]; then
    pid=$(cat "$file.pid")
    # Only the server this script started: its command line names Xvfb.
    if grep -qa Xvfb "/proc/$pid/cmdline" 2>/dev/null; then
      kill "$pid" 2>/dev/null
      for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
    fi
  fi
  rm -f "$file" "$file.pid" "$file.number" "$file.log"
}

case $action in
  --stop)
    stop
    ;;
  --start)
    stop
    mkdir -p "$(dirname "$file")"
    : >"$file.number"
    # setsid and closed descriptors: CTest must not wait for the server when this test ends.
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
      3>"$file.number" >"$file.log" 2>&1 </dev/null &
    echo $! >"$file.pid"
    for _ in $(seq 100); do
      if [ -s "$file.number" ]; then
        echo ":$(head -n1 "$file.number")" >"$file"
        exit 0
      fi
      sleep 0.1
    done
    echo "xserver.sh: Xvfb gave no display within 10 s" >&2
    cat "$file.log" >&2
    stop
    exit 1
    ;;
  *)
    echo "usage: xserver.sh --start FILE | --stop FILE" >&2
    exit 2
    ;;
esac
