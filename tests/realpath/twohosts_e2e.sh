#!/usr/bin/env bash
# A group's server on another machine, for real: the image server runs in one network namespace
# on its own address and port 11342, the whole program (under the X server of the test) in
# another, joined by a veth pair with a 20 Mbit/s tbf limit. The program finds the server only
# through its settings file (XDG_CONFIG_HOME/zanvik/zanvik.conf, "server = ADDRESS"). The
# reference client uploads pictures from the program's side; the program lists them, and a
# click on each title caches a file byte for byte equal to the picture, with the picture on the
# clipboard, in the streamed mode that the two agree on. Skipped (77) where namespaces cannot be
# made.
# Usage: twohosts_e2e.sh PROGRAM SERVER REFCLIENT  (inside xvfb-run)
set -uo pipefail
program=$1 server=$2 refclient=$3
images="$(dirname "$program")/images"
work=$(mktemp -d)
log=$work/program.log
server_log=$work/server.log
made_images=""
pid=""

# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"
# shellcheck source=netns.sh
source "$(dirname "$0")/netns.sh"
# shellcheck source=../e2e/xsession.sh
source "${ZANVIK_E2E_HELPERS:?run through ctest}"

clean_up() {
  stop_started
  realpath_cleanup
  netns_cleanup
  remove_cache_files "$images"
  remove_made_cache_folder
  rm -rf "$work"
}
trap clean_up EXIT

netns_setup 20
make_gallery "$work/gallery" 0 1000 40000 300000

mkdir -p "$work/data"
# Started directly (not through a shell function), so that $! is the server itself.
ip netns exec "$netns_server" env ASAN_OPTIONS=detect_leaks=0 "$server" \
  --address "$netns_server_address" --port 11342 --data "$work/data" --no-samples \
  >"$server_log" 2>&1 &
realpath_pids+=($!)
wait_listening_port "$server_log" >/dev/null || fail "the image server did not start"
in_client "$refclient" upload --host "$netns_server_address" --port 11342 \
  --manifest "$work/gallery/sized.manifest" >/dev/null 2>"$work/upload.log" ||
  fail "uploads from the other machine failed: $(cat "$work/upload.log")"

mkdir -p "$work/config/zanvik" "$work/home" "$work/tmp"
printf '# the group server\nserver = %s\n' "$netns_server_address" \
  >"$work/config/zanvik/zanvik.conf"
make_cache_folder
claim_cache_files "$images" "$work/gallery/sized.manifest"

# The X server listens on its socket file too, which the program reaches from its namespace.
start_program ip netns exec "$netns_client" env HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  TMPDIR="$work/tmp" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" "$program"
open_tile 3 "列表处理完毕！" \
  "the gallery got no title list from the server at $netns_server_address"
gallery=$opened

download_by_clicks "$images" "$work/gallery/pictures" 80
check_cached "$images" "$work/gallery/pictures" "${cached_names[@]}"
grep -q "connected from $netns_client_address" "$server_log" ||
  check_failed "the server saw no connection from the program's machine"
# The program's gallery and our server speak the streamed mode across the two machines.
grep -q "streamed mode" "$server_log" ||
  check_failed "the program and the server did not agree on the streamed mode"
press_escape "$gallery"
wait_for_window "Zanvik1.2" >/dev/null || check_failed "MainWindow did not come back"
finish_checks
