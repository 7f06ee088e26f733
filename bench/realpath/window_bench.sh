#!/usr/bin/env bash
# The program's own windows (bench/realpath/window_bench.cpp: the gallery and share windows
# offscreen, with their link and handlers) against the real server, over an emulated home line
# (40 ms round trip, 10 Mbit/s each way, 1448-byte segments) and over plain loopback, in one run:
#   download: select -> picture on the clipboard, 20 KB, 100 KB and 1 MiB, against curl fetching
#             the same bytes from nginx over the same path (its connect time left out: the
#             gallery's connection is already open);
#   list:     a full title list of 1,000 and of 10,000 titles;
#   upload:   100 KB and 1 MiB, against the same bytes sent over one plain TCP connection
#             through the same path to a sink that answers once it has them all (the floor).
# For downloads also the window's own part, the same selection with the picture in the cache
# (read, decode, show, copy: no network), and the ratio of the rest to curl.
# Each figure in the streamed mode (what the program and its server agree on) and, beside it,
# in the tagged protocol (what the program speaks with a server that refused the streamed mode).
# Prints medians in ms and the ratios. Uses the release build. BENCH_REPEATS (default 5; 3 for
# 1 MiB, 1 for the tagged 1 MiB figures on the line, which take about half a minute each).
set -uo pipefail
cd "$(dirname "$0")/../.."
repeats=${BENCH_REPEATS:-5}

# shellcheck source=setup.sh
source bench/realpath/setup.sh
realpath_bench_setup realpath_window_bench
bench=build/release/bench/realpath/realpath_window_bench

fail() { echo "window_bench: $*" >&2; exit 1; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.2f", v[int((NR + 1) / 2)]; else printf "nan" }'; }
ratio() { python3 -c "print(f'{$1 / $2:.2f}' if $2 > 0 else 'nan')"; }
# The figure a window_bench line gives: its last field (the first line's, when it prints more).
figure() { "$bench" "$@" >"$work/figures.txt" && head -1 "$work/figures.txt" | awk '{ print $NF }'; }
# The second figure of the last call (a download's cached time).
second_figure() { sed -n 2p "$work/figures.txt" | awk '{ print $NF }'; }

# The pictures, stored through loopback, and the same bytes for nginx.
make_gallery "$work/gallery" 0 20000 100000 1048576
start_server "$server" "$work/data"
main_port=$server_port
"$refclient" upload --port "$main_port" --manifest "$work/gallery/sized.manifest" >/dev/null ||
  fail "the pictures were not stored"
serve_sized_pictures "$work/gallery/sized.manifest"

# Title lists: one server with 1,000 titles, one with 10,000 (imported from links to one picture).
import_titles() { # COUNT: a store of COUNT titles in $work/list-COUNT/data
  local count=$1 dir="$work/list-$1"
  mkdir -p "$dir/import"
  python3 - "$dir/import" "$count" "$work/gallery/small.jpg" <<'PY'
import os, sys
folder, count, picture = sys.argv[1], int(sys.argv[2]), sys.argv[3]
for i in range(count):
    os.link(picture, os.path.join(folder, f"对战表情第{i:05d}号.jpg"))
PY
  "$server" import "$dir/import" --data "$dir/data" >/dev/null || fail "import of $count titles"
}
import_titles 1000
start_server "$server" "$work/list-1000/data"
list1000=$server_port
import_titles 10000
start_server "$server" "$work/list-10000/data"
list10000=$server_port

# The floor's sink: reads SIZE bytes on each connection, then answers one byte.
start_sink() {
  python3 - "$1" >"$work/sink.out" 2>&1 <<'PY' &
import socket, sys
size = int(sys.argv[1])
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print(f"listening on 127.0.0.1:{listener.getsockname()[1]}", flush=True)
listener.settimeout(600)
while True:
    connection, _ = listener.accept()
    got = 0
    while got < size:
        piece = connection.recv(1 << 16)
        if not piece:
            break
        got += len(piece)
    connection.sendall(b"!")
    connection.close()
PY
  sink_pid=$!
  realpath_pids+=("$sink_pid")
  sink_port=$(wait_listening_port "$work/sink.out") || fail "the sink did not start"
}

line_options=(--piece 1448 --rate-mbit 10 --latency-ms 20)
# Sets proxy_port: the line in front of the port.
proxy() { start_proxy "$1" 127.0.0.1 "$2" "${line_options[@]}"; }

printf '%-8s %-22s %12s %12s %12s %8s %8s\n' path figure streamed_ms tagged_ms baseline_ms \
  streamed tagged
row() { # PATH FIGURE STREAMED TAGGED BASELINE
  printf '%-8s %-22s %12s %12s %12s %8s %8s\n' "$1" "$2" "$3" "$4" "$5" "$(ratio "$3" "$5")" \
    "$(ratio "$4" "$5")"
}

for path in line loopback; do
  if [ $path = line ]; then
    proxy ours "$main_port" && ours=$proxy_port
    proxy nginx "$nginx_port" && web=$proxy_port
    proxy l1000 "$list1000" && l1000=$proxy_port
    proxy l10000 "$list10000" && l10000=$proxy_port
  else
    ours=$main_port web=$nginx_port l1000=$list1000 l10000=$list10000
  fi
  for size in 20000 100000 1048576; do
    runs=$repeats tagged_runs=$repeats
    [ "$size" -ge 1000000 ] && runs=$(( repeats < 3 ? repeats : 3 ))
    [ "$size" -ge 1000000 ] && [ $path = line ] && tagged_runs=1
    title="线路图片${size}字节"
    figure download "$ours" streamed "$runs" "$title" >"$work/streamed.txt" || fail "download $size"
    streamed=$(cat "$work/streamed.txt")
    local_ms=$(second_figure)
    # A tagged connection to the same server: the program takes it for one that refused.
    tagged=$(figure download "$ours" tagged "$tagged_runs" "$title") || fail "tagged download $size"
    curl_ms=$(for _ in $(seq "$runs"); do
                curl -s -o /dev/null -w '%{time_total} %{time_connect}\n' \
                  "http://127.0.0.1:$web/$size.jpg"
              done | awk '{ print ($1 - $2) * 1000 }' | median)
    row $path "download $size" "$streamed" "$tagged" "$curl_ms"
    # What the window does with a picture it already has (read, decode, show, copy): the same on
    # every path, and all of the figure on loopback. The network's part is the rest.
    printf '%-8s %-22s %12s %12s %12s %8s %8s\n' $path "  of which local" "$local_ms" - - \
      "$(ratio "$(python3 -c "print(max($streamed - $local_ms, 0))")" "$curl_ms")" -
  done
  for count in 1000 10000; do
    port=$([ "$count" = 1000 ] && echo "$l1000" || echo "$l10000")
    streamed=$(figure list "$port" streamed "$repeats" "$count") || fail "list of $count"
    printf '%-8s %-22s %12s %12s %12s %8s %8s\n' $path "list $count" "$streamed" \
      "(tagged: one segment)" - - -
  done
  for size in 100000 1048576; do
    runs=$repeats tagged_runs=$repeats
    [ "$size" -ge 1000000 ] && runs=$(( repeats < 3 ? repeats : 3 ))
    [ "$size" -ge 1000000 ] && [ $path = line ] && tagged_runs=1
    file=$(grep "线路图片${size}字节" "$work/gallery/sized.manifest" | cut -d' ' -f2-)
    streamed=$(figure upload "$ours" streamed "$runs" "$file") || fail "upload $size"
    tagged=$(figure upload "$ours" tagged "$tagged_runs" "$file") || fail "tagged upload $size"
    start_sink "$(stat -c %s "$file")"
    sink=$sink_port
    [ $path = line ] && proxy "sink$size" "$sink_port" && sink=$proxy_port
    floor_ms=$("$bench" floor "$sink" "$runs" "$(stat -c %s "$file")" | awk '{ print $NF }') ||
      fail "floor $size"
    row $path "upload $size" "$streamed" "$tagged" "$floor_ms"
  done
done
