#!/usr/bin/env bash
# Runs one test in a world of its own, so that it can neither see nor change the developer's
# settings, picture cache, running image server or X display, and so that such tests run side by
# side:
#  - a network namespace of its own with only loopback up: port 11342 is the test's own;
#  - a mount namespace of its own with a fresh tmpfs on /tmp (and on /run/netns, where `ip netns`
#    keeps the namespaces a test makes itself): every scratch file, the X server's socket and
#    the copies below live there and vanish with the world;
#  - a process namespace of its own whose first process is this script: when the world ends, or
#    is killed at any moment (CTest's time-out sends SIGKILL), every process in it ends too;
#  - each program named with --program linked (bind-mounted; copied where that fails) into a
#    folder of the world's own and given to the command in place of the original path, so that
#    the program finds itself there and the gallery's cache folder "images" beside it is a
#    scratch folder;
#  - empty home, settings, cache, data and runtime folders (HOME, XDG_*), TMPDIR on the tmpfs;
#  - with --x, an X server of its own (Xvfb, one 1024 × 768 screen) and DISPLAY naming it.
# The namespaces and the tmpfs go with their last process, so nothing is left for a later run to
# trip over.
#
# Usage: world.sh [--x] [--program PATH]... -- COMMAND [ARG...]
# Exit code: the command's. 77 means skipped: the command said so, or no world can be made here
# (the kernel refuses the namespaces). Under CI (CI=true) a skip fails instead, unless the test
# declares why it may skip there (ZANVIK_MAY_SKIP, set by zanvik_test and zanvik_e2e_test).
set -uo pipefail

# skip MESSAGE: ends the world as skipped, or as failed under CI without a declared reason.
skip() {
  echo "SKIP: $*"
  if [ "${CI:-}" = true ] && [ -z "${ZANVIK_MAY_SKIP:-}" ]; then
    echo "FAIL: skipped under CI, and this test declares no reason why it may skip there" >&2
    exit 1
  fi
  exit 77
}

with_x=""
programs=()
while [ $# -gt 0 ]; do
  case $1 in
    --x) with_x=1 ;;
    --program) programs+=("$2"); shift ;;
    --) shift; break ;;
    *) echo "world.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[ $# -gt 0 ] || { echo "usage: world.sh [--x] [--program PATH]... -- COMMAND [ARG...]" >&2; exit 2; }

if [ -n "$with_x" ]; then
  for tool in Xvfb xdotool xclip; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
  done
fi

# --- outside: make the namespaces and start this script again as the world's first process ---
if [ -z "${ZANVIK_WORLD_INSIDE:-}" ]; then
  namespaces=(--net --mount --pid --fork --kill-child --mount-proc)
  # A user without root makes the namespaces inside a user namespace of its own.
  [ "$(id -u)" -eq 0 ] || namespaces+=(--map-root-user)
  if ! refused=$(unshare "${namespaces[@]}" true 2>&1); then
    skip "no world of its own can be made here (network, mount and process namespaces): $refused"
  fi
  options=()
  [ -n "$with_x" ] && options+=(--x)
  for program in "${programs[@]}"; do
    options+=(--program "$program")
  done
  ZANVIK_WORLD_INSIDE=1 exec unshare "${namespaces[@]}" "$0" "${options[@]}" -- "$@"
fi

# --- inside: the world's first process ---
unset ZANVIK_WORLD_INSIDE
# A fresh tmpfs becomes /tmp. It is made on /mnt first (in this mount namespace only) and then
# moved over /tmp, so that what the command needs from below the host's /tmp can be put into it
# while the host's /tmp is still visible: the checkout itself, when it is a clone below /tmp
# (its build, scripts and suppression files stay where they are), and copies of programs built
# elsewhere below /tmp. Any other argument below the host's /tmp is hidden from the command.
checkout=$(readlink -f "$(dirname "$0")/../..")
mount -t tmpfs -o mode=1777 zanvik-world /mnt || { echo "world.sh: no tmpfs" >&2; exit 1; }
if [[ $checkout == /tmp/* ]]; then
  mkdir -p "/mnt/${checkout#/tmp/}"
  mount --bind "$checkout" "/mnt/${checkout#/tmp/}" ||
    { echo "world.sh: cannot keep the checkout $checkout" >&2; exit 1; }
fi
declare -A resolved
mkdir -p /mnt/host-programs
for program in "${programs[@]}"; do
  resolved[$program]=$(readlink -f "$program")
  if [[ ${resolved[$program]} == /tmp/* && ${resolved[$program]} != "$checkout"/* ]]; then
    cp "${resolved[$program]}" "/mnt/host-programs/$(basename "$program")" ||
      { echo "world.sh: cannot copy $program" >&2; exit 1; }
    resolved[$program]=/tmp/host-programs/$(basename "$program")
  fi
done
mount --move /mnt /tmp || { echo "world.sh: no tmpfs on /tmp" >&2; exit 1; }
# Without root the host's /run/netns may not be made; tests that need it then say so themselves.
if mkdir -p /run/netns 2>/dev/null; then
  mount -t tmpfs -o mode=0755 zanvik-world-netns /run/netns
fi
ip link set lo up || { echo "world.sh: loopback does not come up" >&2; exit 1; }

world=/tmp/world
mkdir -p "$world"/{programs,home,config,cache,data,runtime}
chmod 0700 "$world/runtime"
export HOME=$world/home XDG_CONFIG_HOME=$world/config XDG_CACHE_HOME=$world/cache \
  XDG_DATA_HOME=$world/data XDG_RUNTIME_DIR=$world/runtime TMPDIR=/tmp

command=("$@")
for program in "${programs[@]}"; do
  copy=$world/programs/$(basename "$program")
  [ -e "$copy" ] && { echo "world.sh: two programs named $(basename "$program")" >&2; exit 2; }
  source=${resolved[$program]}
  touch "$copy"
  mount --bind "$source" "$copy" 2>/dev/null || cp "$source" "$copy" ||
    { echo "world.sh: cannot link or copy $program" >&2; exit 1; }
  for i in "${!command[@]}"; do
    [ "${command[$i]}" = "$program" ] && command[$i]=$copy
  done
done

if [ -n "$with_x" ]; then
  # Xvfb picks a free display (all are free on this /tmp) and writes its number once it listens.
  # -noreset: without it the server resets whenever its last client leaves (each xdotool call
  # is one), and refuses connections meanwhile, so a program started just then could not reach
  # it.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$world/display" \
    >"$world/xvfb.log" 2>&1 &
  for _ in $(seq 200); do
    [ -s "$world/display" ] && break
    sleep 0.05
  done
  [ -s "$world/display" ] || { echo "world.sh: Xvfb did not start:" >&2; cat "$world/xvfb.log" >&2; exit 1; }
  export DISPLAY=:$(tr -d '[:space:]' <"$world/display")
fi

"${command[@]}"
code=$?
[ "$code" -eq 77 ] && skip "the test skipped itself (its reason is above)"
exit "$code"
