#!/usr/bin/env bash
# Measures the image server against baselines started here, on loopback only, and prints the
# figures with their ratios. Every peer is started on a free loopback port and stopped at the end.
#   - title lists per second over 1 and 100 connections vs redis-benchmark GET of a value of the
#     same size (target: at least half of Redis's rate)
#   - a 1 MiB download through the protocol vs curl fetching the same bytes from nginx
#     (target: at most twice curl+nginx's time)
#   - resident memory of the server holding 10,000 idle connections (target: under 100 MB)
# Uses the release preset build.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${BENCH_SECONDS:-3}"

cmake --preset release >/dev/null
cmake --build --preset release --target zanvik-server zanvik-server-load >/dev/null
server=build/release/server/zanvik-server
load=build/release/bench/server/zanvik-server-load

work=$(mktemp -d)
chmod 755 "$work"
pids=()
# shellcheck source=../support/baselines.sh
source bench/support/baselines.sh
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  stop_baselines
  rm -rf "$work"
}
trap cleanup EXIT

# 10,000 connections need as many descriptors on each side.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
if [ "$(ulimit -n)" != unlimited ] && [ "$(ulimit -n)" -lt 10100 ]; then
  echo "warning: only $(ulimit -n) file descriptors; the idle-connection figure will be lower" >&2
fi

# A 1 MiB JPEG: a noisy picture padded after its end marker to exactly 1 MiB.
mkdir -p "$work/pictures" "$work/www"
make_mib_jpeg "$work/pictures/big.jpg"
cp "$work/pictures/big.jpg" "$work/www/big.jpg"

# Our server, seeded with the samples, plus the 1 MiB picture imported while it runs.
port=$(free_port)
"$server" --address 127.0.0.1 --port "$port" --data "$work/data" --max-connections 20000 \
  2>"$work/server.log" &
pids+=($!)
wait_port "$port"
"$server" import "$work/pictures" --data "$work/data" >/dev/null
list_size=$(title_list_bytes "$port")

# Redis with a value of the same size as our title list.
start_redis "$list_size"

# nginx serving the same 1 MiB file.
start_nginx "$work/www"

echo "title list of $list_size bytes, ${seconds}s per rate"
for connections in 1 100; do
  ours=$("$load" list "$port" "$connections" "$seconds")
  requests=$(( connections == 1 ? 50000 : 200000 ))
  redis=$(redis-benchmark -p "$redis_port" -c "$connections" -n "$requests" -q GET titles \
          | tr '\r' '\n' | grep -o '[0-9.]* requests per second' | tail -1 | cut -d' ' -f1)
  python3 -c "print(f'title lists over $connections connection(s): {$ours:.0f}/s, redis GET {float(\"$redis\"):.0f}/s, ratio {$ours/float(\"$redis\"):.2f} (target >= 0.5)')"
done

# Medians of many runs on both sides: the machine may be busy with other work.
repeats=51
read -r ours_ms size < <("$load" download "$port" big "$repeats")
curl_ms=$(curl_median_ms "http://127.0.0.1:$nginx_port/big.jpg" "$repeats")
python3 -c "print(f'1 MiB download ($size bytes), median of $repeats: ours {$ours_ms:.2f} ms, curl+nginx {$curl_ms:.2f} ms, ratio {$ours_ms/$curl_ms:.2f} (target <= 2)')"

server_pid=${pids[0]}
rss() { awk '/VmRSS/ { print $2 }' "/proc/$1/status"; }
before=$(rss "$server_pid")
# The connections come from many loopback addresses, under the server's per-address cap; the
# load client fails, and with it this script, unless the server holds every one.
"$load" idle "$port" 10000 3 >"$work/idle.txt" &
idle_pid=$!
for _ in $(seq 600); do
  [ -s "$work/idle.txt" ] && break
  kill -0 "$idle_pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$work/idle.txt" ]; then
  wait "$idle_pid" || true
  echo "the idle connections were not all held: no memory figure" >&2
  exit 1
fi
held=$(rss "$server_pid")
wait "$idle_pid"
python3 -c "print(f'memory: {$before/1024:.1f} MB idle, {$held/1024:.1f} MB with $(cat "$work/idle.txt") connections held, {($held-$before)/10000:.2f} KB each (target < 100 MB)')"
