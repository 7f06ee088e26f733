#!/usr/bin/env bash
# One X server (Xvfb, one 1024 x 768 screen of 24 bits) for the Windows test programs of a test
# run. Wine's desktop belongs to the prefix's wineserver and lives on the X display of the first
# program that loads the window system: a program without a display would leave every later
# one without windows, and cases that each brought an X server of their own would pull it from
# under each other. So the run starts one server, every case runs on it (those that show
# windows or use the clipboard one at a time), and the run stops it at its end.
#
# Usage: xserver.sh start STATE     starts the server; STATE records its display and process
#        xserver.sh stop STATE      stops the server that STATE records
#        xserver.sh run STATE CMD…  runs the command with DISPLAY set to that server
set -uo pipefail

command=${1:-}
state=${2:-}
if [ -z "$command" ] || [ -z "$state" ]; then
  echo "usage: xserver.sh start|stop STATE | xserver.sh run STATE COMMAND..." >&2
  exit 2
fi
shift 2

stop_server() {
  if [ -f "$state" ]; then
    # shellcheck disable=SC1090
    . "$state"
    [ -n "${XSERVER_PID:-}" ] && kill "$XSERVER_PID" 2>/dev/null
    rm -f "$state"
  fi
}

case $command in
  start)
    stop_server
    mkdir -p "$(dirname "$state")"
    displays=$(mktemp)
    # The server picks a free display itself and writes its number once it listens.
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displays" \
      >/dev/null 2>&1 </dev/null &
    pid=$!
    for _ in $(seq 100); do
      [ -s "$displays" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    number=$(head -n1 "$displays")
    rm -f "$displays"
    if [ -z "$number" ]; then
      kill "$pid" 2>/dev/null
      echo "xserver.sh: Xvfb did not start" >&2
      exit 1
    fi
    printf 'XSERVER_DISPLAY=:%s\nXSERVER_PID=%s\n' "$number" "$pid" >"$state"
    ;;
  stop)
    stop_server
    ;;
  run)
    if [ ! -f "$state" ]; then
      echo "xserver.sh: no X server for this run ($state)" >&2
      exit 1
    fi
    # shellcheck disable=SC1090
    . "$state"
    DISPLAY=$XSERVER_DISPLAY exec "$@"
    ;;
  *)
    echo "xserver.sh: unknown command $command" >&2
    exit 2
    ;;
esac
