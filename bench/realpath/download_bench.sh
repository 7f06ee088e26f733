#!/usr/bin/env bash
# Download time over an emulated home line (40 ms round trip, 10 Mbit/s each way, 1448-byte
# segments; the proxy clamps both servers' MSS to 1448) and over plain loopback, in one run:
#   ours:   the reference client's select-to-assembled time (request sent to end tag) for
#           pictures of 20 KB, 100 KB and 1 MiB on an open connection, and its round trips
#           (requests sent); stands in for the program's select-to-clipboard, which adds the
#           decode and clipboard time of a few ms (bench/gallery measures those);
#   curl:   curl fetching the same bytes from nginx through the same proxy settings; its
#           connect time is subtracted, since the gallery's connection is already open.
# Prints medians and the ratio ours/curl for each size and path. Uses the release build.
# BENCH_REPEATS (default 5; 3 for 1 MiB) sets the number of runs per figure.
set -uo pipefail
cd "$(dirname "$0")/../.."
repeats=${BENCH_REPEATS:-5}

# shellcheck source=setup.sh
source bench/realpath/setup.sh
realpath_bench_setup

make_gallery "$work/gallery" 0 20000 100000 1048576
start_server "$server" "$work/data"
"$refclient" upload --port "$server_port" --manifest "$work/gallery/sized.manifest" >/dev/null ||
  exit 1
serve_sized_pictures "$work/gallery/sized.manifest"

line_options=(--piece 1448 --rate-mbit 10 --latency-ms 20)
start_proxy ours 127.0.0.1 "$server_port" "${line_options[@]}"
ours_line=$proxy_port
start_proxy nginx 127.0.0.1 "$nginx_port" "${line_options[@]}"
nginx_line=$proxy_port

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.2f", v[int((NR + 1) / 2)]; else printf "nan" }'; }

printf '%-8s %-9s %12s %8s %12s %8s %s\n' path picture ours_ms trips curl_ms ratio exact
for path in line loopback; do
  while read -r hex file; do
    size=${file##*线路图片}
    size=${size%字节.jpg}
    runs=$repeats
    [ "$size" -ge 1000000 ] && runs=$(( repeats < 3 ? repeats : 3 ))
    port=$([ $path = line ] && echo "$ours_line" || echo "$server_port")
    web=$([ $path = line ] && echo "$nginx_line" || echo "$nginx_port")
    exact=yes
    : >"$work/ours.txt"
    for _ in $(seq "$runs"); do
      out=$("$refclient" download --port "$port" --title-hex "$hex" --expect "$file" \
              --timeout-ms 300000 2>&1) || exact=no
      grep -o 'us=[0-9]*' <<<"$out" | cut -d= -f2 | awk '{ print $1 / 1000 }' >>"$work/ours.txt"
      trips=$(grep -o 'requests=[0-9]*' <<<"$out" | cut -d= -f2)
    done
    ours_ms=$(median <"$work/ours.txt")
    curl_ms=$(for _ in $(seq "$runs"); do
                curl -s -o /dev/null -w '%{time_total} %{time_connect}\n' \
                  "http://127.0.0.1:$web/$size.jpg"
              done | awk '{ print ($1 - $2) * 1000 }' | median)
    ratio=$(python3 -c "print(f'{$ours_ms / $curl_ms:.2f}' if $curl_ms > 0 else 'nan')")
    printf '%-8s %-9s %12s %8s %12s %8s %s\n' "$path" "$size" "$ours_ms" "${trips:-?}" \
      "$curl_ms" "$ratio" "$exact"
  done < <(tac "$work/gallery/sized.manifest")
done
