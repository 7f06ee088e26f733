#!/usr/bin/env bash
# The X server and Wine prefix of a test run's units that show system windows, dialogs or the
# clipboard under Wine (zanvik_test DISPLAY). Wine's desktop belongs to a prefix's wineserver and
# lives on the X display of the program that opened it: it must come up on a display, and it
# must not be pulled from under a case by an X server that ends. So the run starts one Xvfb (one
# 1024 x 768 screen of 24 bits) and a prefix of its own whose server is kept up on that display
# (wine.sh --fresh-prefix), runs every such case there, one at a time (the clipboard is the
# server's), and stops both at its end.
#
# Usage: xserver.sh start STATE PREFIX   starts the X server and makes the prefix on it; STATE
#                                        records the display and the server's process
#        xserver.sh stop STATE PREFIX    removes the prefix, stops the X server
#        xserver.sh run STATE CMD…       runs the command with DISPLAY set to that server
set -uo pipefail

here=$(dirname "$(readlink -f "$0")")
command=${1:-}
state=${2:-}
if [ -z "$command" ] || [ -z "$state" ]; then
  echo "usage: xserver.sh start|stop STATE PREFIX | xserver.sh run STATE COMMAND..." >&2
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
    prefix=${1:?xserver.sh start needs the prefix}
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
    DISPLAY=:$number WINEPREFIX=$prefix "$here/wine.sh" --fresh-prefix || {
      stop_server
      exit 1
    }
    ;;
  stop)
    prefix=${1:?xserver.sh stop needs the prefix}
    WINEPREFIX=$prefix "$here/wine.sh" --remove-prefix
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
