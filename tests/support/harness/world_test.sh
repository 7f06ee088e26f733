#!/usr/bin/env bash
# What world.sh promises, seen from outside:
#  1. two worlds at once each listen on 127.0.0.1:11342, the program's port;
#  2. a world's home, settings and cache folders are empty and not the caller's, and a program
#     named with --program is a copy elsewhere: what is written beside it stays in the world;
#  3. a world killed with SIGKILL while it runs (as CTest's time-out does) leaves nothing behind:
#     none of its processes runs on, no namespace it made is listed, and a new world starts
#     clean (the same namespace name can be made again, its /tmp is empty).
# Skipped (77) where no world can be made. Every wait is bounded.
# Usage: world_test.sh WORLD PROGRAM SCRATCH_PARENT   (a folder outside /tmp, which a world
# hides behind its own)
set -uo pipefail
world=$1 program=$2
token=zanvik-world-test-$$-$RANDOM
scratch=$(mktemp -d "$3/world-test.XXXXXX")
world_pid=""
clean_up() {
  [ -n "$world_pid" ] && kill -KILL "$world_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap clean_up EXIT
failures=0
check_failed() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# wait_for FILE: at most 10 s.
wait_for() {
  for _ in $(seq 200); do
    [ -e "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# The ids of running processes whose command line holds the token.
token_processes() {
  local file command
  for file in /proc/[0-9]*/cmdline; do
    command=$(tr '\0' ' ' 2>/dev/null <"$file") || continue
    [[ $command == *"$token"* ]] && basename "$(dirname "$file")"
  done
}

"$world" -- true
code=$?
[ "$code" -eq 77 ] && exit 77
[ "$code" -eq 0 ] || { echo "FAIL: an empty world ended with $code"; exit 1; }

# --- 1: the port is each world's own ---
listen_until() {
  python3 - "$@" <<'PY'
import os, socket, sys, time
mine, other = sys.argv[1], sys.argv[2]
s = socket.socket()
s.bind(("127.0.0.1", 11342))
s.listen()
open(mine, "w").close()
deadline = time.monotonic() + 10
while not os.path.exists(other) and time.monotonic() < deadline:
    time.sleep(0.05)
sys.exit(0 if os.path.exists(other) else 3)
PY
}
export -f listen_until
"$world" -- bash -c 'listen_until "$1" "$2"' _ "$scratch/a" "$scratch/b" &
first=$!
"$world" -- bash -c 'listen_until "$1" "$2"' _ "$scratch/b" "$scratch/a" &
second=$!
wait "$first" || check_failed "the first world could not hold 127.0.0.1:11342 beside the second"
wait "$second" || check_failed "the second world could not hold 127.0.0.1:11342 beside the first"

# --- 2: folders of its own, a copy of the program ---
had_images=""
[ -e "$(dirname "$program")/images" ] && had_images=1
"$world" --program "$program" -- bash -c '
  [ "$HOME" != "$2" ] && [ -d "$HOME" ] && [ -z "$(ls -A "$HOME")" ] || exit 11
  for folder in "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"; do
    [ -d "$folder" ] && [ -z "$(ls -A "$folder")" ] || exit 12
  done
  # The program finds its cache folder beside the file it runs from, links resolved.
  [ "$(dirname "$(readlink -f "$1")")" != "$(readlink -f "$3")" ] &&
    cmp -s "$1" "$3/$(basename "$1")" || exit 13
  mkdir "$(dirname "$1")/images" || exit 14
' _ "$program" "$HOME" "$(dirname "$program")"
code=$?
case $code in
  0) ;;
  11) check_failed "the world's home is the caller's, or not empty" ;;
  12) check_failed "the world's settings, cache or data folder is missing or not empty" ;;
  13) check_failed "the program given to the command is not a copy of it elsewhere" ;;
  14) check_failed "no cache folder can be made beside the world's copy of the program" ;;
  *) check_failed "the folders check ended with $code" ;;
esac
[ -n "$had_images" ] || [ ! -e "$(dirname "$program")/images" ] ||
  check_failed "the world made a cache folder beside the original program"

# --- 3: killed while it runs ---
"$world" -- bash -c '
  ip netns add "$1-ns" || exit 21
  touch /tmp/left-behind
  (exec -a "$1-sleeper" sleep 300) &
  touch "$2"
  wait
' _ "$token" "$scratch/ready" &
world_pid=$!
wait_for "$scratch/ready" || check_failed "the world to be killed did not get ready"
[ -n "$(token_processes)" ] || check_failed "the world's sleeper is not seen from outside"
kill -KILL "$world_pid"
wait "$world_pid" 2>/dev/null
world_pid=""
left=""
for _ in $(seq 100); do
  left=$(token_processes)
  [ -z "$left" ] && break
  sleep 0.05
done
[ -z "$left" ] || check_failed "processes of the killed world run on: $left"
ip netns list 2>/dev/null | grep -q -- "$token" && check_failed "the killed world's namespace is listed"
[ -e "/run/netns/$token-ns" ] && check_failed "the killed world's namespace file is left in /run/netns"
"$world" -- bash -c '
  [ ! -e /tmp/left-behind ] || exit 31
  ip netns add "$1-ns" || exit 32
  python3 -c "import socket; socket.socket().bind((\"127.0.0.1\", 11342))" || exit 33
' _ "$token"
code=$?
case $code in
  0) ;;
  31) check_failed "a new world finds the killed world's files" ;;
  32) check_failed "a new world cannot make the killed world's namespace name again" ;;
  33) check_failed "a new world cannot listen on 11342 after the kill" ;;
  *) check_failed "the world after the kill ended with $code" ;;
esac

[ "$failures" -eq 0 ] || exit 1
echo PASS
