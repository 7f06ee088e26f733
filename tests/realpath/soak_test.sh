#!/usr/bin/env bash
# A short soak of the real server through a table of emulated paths (rates of 1 to 100 Mbit/s,
# round trips of 2 to 50 ms, read pauses of 0 to 5 ms): on each path one reference client
# downloads random pictures of 1 KB to 1 MiB on one connection, every one byte for byte, and
# takes a title list every few downloads, every one whole. Then a path that cuts the server's
# replies below its MSS (which no server can make safe for a client that takes each arrival as
# a message): the server must survive it and serve a loopback client correctly afterwards.
# Usage: soak_test.sh SERVER SEGPROXY REFCLIENT
set -uo pipefail
server=$1 segproxy=$2 refclient=$3
work=$(mktemp -d)
trap 'realpath_cleanup; rm -rf "$work"' EXIT
# shellcheck source=harness.sh
source "$(dirname "$0")/harness.sh"

# name | proxy options | pause (µs) | sizes to download | downloads
rows=$(cat <<'TABLE'
lan|--down-piece 1448 --down-rate-mbit 100 --latency-ms 1|0-5000|1000 40000 105000 1048576|16
home|--down-piece 1448 --down-rate-mbit 10 --latency-ms 10 --jitter-us 1000 --seed 5|0-5000|1000 40000 105000|16
slow|--down-piece 1448 --down-rate-mbit 1 --latency-ms 5 --up-piece 536|0-2000|1000 40000|12
far|--down-piece 1348 --down-rate-mbit 20 --latency-ms 25 --up-piece 100 --up-random-pieces 1|0-5000|1000 40000|16
TABLE
)

make_gallery "$work/gallery" 124 1000 40000 105000 1048576
start_server "$server" "$work/data"
"$refclient" upload --port "$server_port" --manifest "$work/gallery/all.manifest" >/dev/null \
  2>"$work/setup.log" || { cat "$work/setup.log" >&2; exit 1; }

total=0
while IFS='|' read -r name options pause sizes count; do
  [ -n "$name" ] || continue
  : >"$work/soak-$name.manifest"
  for size in $sizes; do
    grep "$(printf '线路图片%s字节' "$size" | iconv -f UTF-8 -t GBK | od -An -tx1 | tr -d ' \n')" \
      "$work/gallery/sized.manifest" >>"$work/soak-$name.manifest"
  done
  # shellcheck disable=SC2086
  start_proxy "$name" 127.0.0.1 "$server_port" $options
  piece=$(grep -o -- '--down-piece [0-9]*' <<<"$options" | cut -d' ' -f2)
  least=$(min_titles "$work/gallery/all.manifest" $((piece / 2)))
  if "$refclient" soak --port "$proxy_port" --manifest "$work/soak-$name.manifest" \
       --list-manifest "$work/gallery/all.manifest" --min-titles "$least" --list-every 4 \
       --count "$count" --pause-us "$pause" --seed 11 --settle-ms 50 --timeout-ms 60000 \
       --max-seconds 90 >"$work/soak-$name.log" 2>&1; then
    echo "$name: $(grep '^soak:' "$work/soak-$name.log")"
  else
    check_failed "soak over $name: $(cat "$work/soak-$name.log")"
  fi
  total=$((total + count))
done <<<"$rows"

# Replies cut into pieces of 1 to 40 bytes, below the MSS the server was told: downloads may
# break for the client, but the server must keep serving.
start_proxy below-mss 127.0.0.1 "$server_port" --down-piece 40 --down-random-pieces 1 \
  --no-match-mss --latency-ms 1
"$refclient" soak --port "$proxy_port" --manifest "$work/gallery/sized.manifest" \
  --list-manifest "$work/gallery/all.manifest" --list-every 3 --count 6 --pause-us 0-3000 \
  --timeout-ms 5000 --max-seconds 60 >"$work/soak-below-mss.log" 2>&1
echo "below-mss (may break for the client): $(grep '^soak:' "$work/soak-below-mss.log")"
kill -0 "$server_pid" 2>/dev/null || check_failed "the server died on a path that splits below its MSS"
"$refclient" soak --port "$server_port" --manifest "$work/gallery/sized.manifest" --count 4 \
  --list-every 2 --list-manifest "$work/gallery/all.manifest" >"$work/after.log" 2>&1 \
  || check_failed "after the below-MSS path, loopback: $(cat "$work/after.log")"
echo "soak planned $total downloads over $(grep -c . <<<"$rows") paths"
finish_checks
