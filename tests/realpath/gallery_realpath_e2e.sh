#!/usr/bin/env bash
# The whole program's gallery under a real X server, through the re-segmenting proxy: the proxy
# listens on 127.0.0.1:11342 (the program's port) in front of the real image server on a free
# port, delivering the server's bytes in pieces of at most 1448 bytes 1.2 ms apart with 2 ms
# each way. The gallery lists the pictures (1 KB to 1 MiB), and clicking each title caches a
# file byte for byte equal to the stored picture, with the picture on the clipboard (xclip).
# Skipped (77) when port 11342 is taken. For the soak (bench/realpath/soak.sh):
# ZANVIK_REALPATH_ROUNDS repeats the clicks that many times, deleting the cache files between
# rounds so that every round downloads again; ZANVIK_REALPATH_PROXY_OPTIONS replaces the path.
# Usage: gallery_realpath_e2e.sh PROGRAM SERVER SEGPROXY REFCLIENT  (inside xvfb-run)
set -uo pipefail
program=$1 server=$2 segproxy=$3 refclient=$4
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"
# shellcheck source=../e2e/xsession.sh
source "${ZANVIK_E2E_HELPERS:?run through ctest}"
images="$(dirname "$program")/images"
work=$(mktemp -d)
log=$work/program.log
server_log=$work/server.log
made_images=""
pid=""

clean_up() {
  stop_started
  realpath_cleanup
  remove_cache_files "$images"
  remove_made_cache_folder
  rm -rf "$work"
}
trap clean_up EXIT

if listening 11342; then
  echo "SKIP: something already listens on 127.0.0.1:11342, the port the program connects to"
  exit 77
fi
make_gallery "$work/gallery" 0 1000 40000 105000 1048576
start_server "$server" "$work/data"
"$refclient" upload --port "$server_port" --manifest "$work/gallery/sized.manifest" >/dev/null \
  2>"$work/setup.log" || fail "setup uploads failed: $(cat "$work/setup.log")"
read -r -a path_options <<<"${ZANVIK_REALPATH_PROXY_OPTIONS:---down-piece 1448 --down-gap-us 1200 --latency-ms 2}"
start_proxy program 127.0.0.1 "$server_port" --port 11342 "${path_options[@]}"
rounds=${ZANVIK_REALPATH_ROUNDS:-1}

make_cache_folder
claim_cache_files "$images" "$work/gallery/sized.manifest"

mkdir "$work/tmp"
start_program env TMPDIR="$work/tmp" "$program"
open_tile 3 "列表处理完毕！" "tile 3 opened no gallery, or no title list came"
gallery=$opened

for round in $(seq "$rounds"); do
  download_by_clicks "$images" "$work/gallery/pictures" 120
  check_cached "$images" "$work/gallery/pictures" "${cached_names[@]}"
  [ "$realpath_failures" -gt 0 ] && break
  if [ "$round" -lt "$rounds" ]; then
    remove_cache_files "$images"
  fi
done
echo "program: $downloads downloads in $rounds round(s)"
press_escape "$gallery"
wait_for_window "Zanvik1.2" >/dev/null || check_failed "MainWindow did not come back"
finish_checks
