#!/usr/bin/env bash
# The real image server through one emulated path, checked with the reference client:
#   - pictures uploaded through the path, the client's bytes re-cut by the path, are stored
#     byte for byte (zanvik-server export);
#   - a title list of LIST titles (long Chinese titles, so more than one segment's worth)
#     arrives as one arrival, newest first, every entry a whole stored title, at least as many
#     as fill half a segment of the path;
#   - each sized picture downloads byte for byte, with the client reading as described and
#     pausing before each read as a busy UI thread would.
# Usage: realpath_test.sh ROW SERVER SEGPROXY REFCLIENT   (ROW: a name from the table below)
set -uo pipefail
row=$1 server=$2 segproxy=$3 refclient=$4
work=$(mktemp -d)
trap 'realpath_cleanup; rm -rf "$work"' EXIT
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"

# name | proxy options | reference client pause (µs) | sizes downloaded | sizes uploaded through the path
# (loopback: the proxy passes loopback segments on unchanged, a control for the checks)
rows=$(cat <<'TABLE'
loopback|--piece 65536|0-5000|1000 40000 105000 1048576|1000 40000 105000 1048576
home-line|--down-piece 1448 --down-gap-us 1200 --latency-ms 20|0-5000|1000 40000 105000 1048576|1000 40000 105000
busy-reader|--down-piece 1448 --down-gap-us 1200 --latency-ms 2|5000|1000 40000 105000 1048576|40000
jitter|--down-piece 1448 --down-rate-mbit 10 --latency-ms 5 --jitter-us 3000 --seed 7|0-2000|1000 105000|105000
small-segments|--down-piece 536 --down-gap-us 400 --latency-ms 1|0-1000|1000 40000 105000|1000
tiny-client-pieces|--up-piece 7 --up-random-pieces 1 --up-gap-us 50 --down-piece 1448 --latency-ms 1|0-500|1000 40000|1000 40000 105000 1048576
TABLE
)
spec=$(grep "^$row|" <<<"$rows") || { echo "no row $row" >&2; exit 2; }
IFS='|' read -r _ proxy_options pause download_sizes upload_sizes <<<"$spec"
down_piece=$(grep -o -- '--down-piece [0-9]*' <<<"$proxy_options" | cut -d' ' -f2)
down_piece=${down_piece:-65536}

# shellcheck disable=SC2086
make_gallery "$work/gallery" 124 $download_sizes
start_server "$server" "$work/data"

# The list's pictures go in over loopback first; then the sized ones, oldest (last line of the
# manifest) first, each over loopback or, when its size is one of upload_sizes, through the path:
# so the store's order is the manifest's.
"$refclient" upload --port "$server_port" --manifest "$work/gallery/list.manifest" >/dev/null \
  2>"$work/upload-direct.log" \
  || { cat "$work/upload-direct.log" >&2; echo "setup uploads over loopback failed" >&2; exit 1; }

# shellcheck disable=SC2086
start_proxy path 127.0.0.1 "$server_port" $proxy_options
client=("$refclient" --port "$proxy_port" --pause-us "$pause" --seed 3 --timeout-ms 120000)

: >"$work/upload-path.log"
while read -r hex path; do
  size=${path##*线路图片}
  size=${size%字节.jpg}
  if grep -qw -- "$size" <<<"$upload_sizes"; then
    "${client[@]}" upload --title-hex "$hex" --file "$path" --settle-ms 300 \
      >>"$work/upload-path.log" 2>&1 \
      || check_failed "upload of $(basename "$path") through the path: $(cat "$work/upload-path.log")"
  else
    "$refclient" upload --port "$server_port" --title-hex "$hex" --file "$path" --settle-ms 300 \
      >>"$work/upload-direct.log" 2>&1 \
      || { cat "$work/upload-direct.log" >&2; echo "setup upload over loopback failed" >&2; exit 1; }
  fi
done < <(tac "$work/gallery/sized.manifest")
# Nothing answers "[/img]": a picture is stored once its content check has passed, shortly after.
sleep 1
check_export "$server" "$work/data" "$work/gallery/all.manifest"

least=$(min_titles "$work/gallery/all.manifest" $((down_piece / 2)))
"${client[@]}" list --expect "$work/gallery/all.manifest" --min-titles "$least" --settle-ms 500 \
  >"$work/list.log" 2>&1 || check_failed "title list through the path: $(cat "$work/list.log")"

line=0
while read -r hex path; do
  line=$((line + 1))
  "${client[@]}" download --title-hex "$hex" --expect "$path" --settle-ms 200 \
    >"$work/download-$line.log" 2>&1 \
    || check_failed "download of $(basename "$path"): $(cat "$work/download-$line.log")"
  echo "$(basename "$path"): $(grep -o 'bytes=.*' "$work/download-$line.log")"
done <"$work/gallery/sized.manifest"

kill -0 "$server_pid" 2>/dev/null || check_failed "the server is no longer running"
finish_checks
