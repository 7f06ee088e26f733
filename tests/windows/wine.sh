#!/usr/bin/env bash
# Runs a Windows program under Wine: the build's CMAKE_CROSSCOMPILING_EMULATOR, so that CTest
# and the build's case listing run the Windows test programs as they run the Linux ones.
#
# Usage: wine.sh PROGRAM.exe [ARG...]       exit code: the program's
#        wine.sh --make-prefix              makes WINEPREFIX (when it is not made yet) and ends
#        wine.sh --fresh-prefix             removes WINEPREFIX (as below), makes it anew and
#                                           keeps its wineserver up until --remove-prefix
#        wine.sh --remove-prefix            stops WINEPREFIX's wineserver, removes the prefix
#
# WINEPREFIX must name a scratch prefix: never the user's own (~/.wine, or unset). A prefix is
# made once, under a lock, and marked ready only when whole: a prefix that a killed run left
# half-made is made anew. Wine's first start in a new prefix takes several seconds; later
# starts reuse it. Wine's own messages are off (WINEDEBUG=-all) unless WINEDEBUG is set. When
# ZANVIK_DISPLAY_FILE is set, the program shows its windows on the display named there.
#
# Wine's server ends when its last program does, and a program that connects just as it ends
# fails ("wine client error ... Connection reset by peer"); each new server also starts Wine's
# own services again, which outlive the program that started them and hold its output open. So a
# test run's prefix keeps one server and its services up, their output on /dev/null, from
# --fresh-prefix to --remove-prefix: every test program finds them running. Should the run be
# killed in between, they end on their own after an hour, or at the next --fresh-prefix.
set -uo pipefail

if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine.sh: WINEPREFIX names no scratch prefix (the user's own ~/.wine is never used)" >&2
  exit 2
fi
case $(readlink -m "$WINEPREFIX") in
  "$(readlink -m "$HOME/.wine")" | "$(readlink -m "$HOME")")
    echo "wine.sh: $WINEPREFIX is the user's own Wine prefix; give a scratch one" >&2
    exit 2
    ;;
esac
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialog while a prefix is made: the programs need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
ready=$WINEPREFIX/.zanvik-ready
# The X server of the window tests (xserver.sh), when the test names its display file and the
# server runs (listing a program's cases needs none). A prefix made with it (--fresh-prefix)
# keeps its server and Wine's desktop on that display.
if [ -n "${ZANVIK_DISPLAY_FILE:-}" ] && [ -s "$ZANVIK_DISPLAY_FILE" ]; then
  DISPLAY=$(head -n1 "$ZANVIK_DISPLAY_FILE")
  export DISPLAY
fi

make_prefix() {
  [ -f "$ready" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [ -f "$ready" ] && exit 0
    wineserver -k 2>/dev/null
    rm -rf "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || { echo "wine.sh: wineboot failed in $WINEPREFIX" >&2; exit 1; }
    # wineboot returns before the prefix is written out; the server ends once it is.
    wineserver --wait
    touch "$ready"
  ) 9>"$WINEPREFIX.lock"
}

case ${1:-} in
  --make-prefix)
    make_prefix
    exit
    ;;
  --remove-prefix | --fresh-prefix)
    wineserver -k 2>/dev/null
    wineserver --wait 2>/dev/null
    rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
    [ "$1" = --fresh-prefix ] || exit 0
    make_prefix || exit 1
    # Detached from the caller's output, so that CTest does not wait for them.
    wineserver --persistent=3600 </dev/null >/dev/null 2>&1
    wine cmd.exe /c exit </dev/null >/dev/null 2>&1
    exit 0
    ;;
  "")
    echo "usage: wine.sh PROGRAM.exe [ARG...] | --make-prefix | --fresh-prefix | --remove-prefix" >&2
    exit 2
    ;;
esac

make_prefix || exit 1
exec wine "$@"
