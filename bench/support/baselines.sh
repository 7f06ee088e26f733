# Shell helpers of the server benchmarks (bench/server/run.sh, bench/server/instances.sh,
# bench/realpath/download_bench.sh), sourced by each: free loopback ports, waiting for a port,
# the test picture, and the baseline peers the server is measured against (nginx serving the
# same bytes, Redis holding a value of the title list's size), each on 127.0.0.1 only.
# The sourcing script sets `work` (a temporary folder that nginx's workers may read) first and
# calls stop_baselines from its EXIT trap.
# shellcheck shell=bash disable=SC2154 # work comes from the sourcing script

baseline_pids=()

# free_port: prints a TCP port of 127.0.0.1 that nothing is bound to at this moment.
free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# wait_port PORT: waits (at most 10 s, trying every 0.05 s) until something accepts connections
# on 127.0.0.1:PORT; returns 1 when nothing did.
wait_port() {
  for _ in $(seq 200); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# stop_baselines: kills the peers that start_nginx and start_redis started, by their own ids,
# and waits for them.
stop_baselines() {
  local pid
  for pid in "${baseline_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  baseline_pids=()
}

# start_nginx ROOT: nginx serving the folder ROOT on a free loopback port, with one worker and no
# access log; its configuration, pid file, error log and temporary files go to $work. Sets
# nginx_port, records its id for stop_baselines and waits for the port (wait_port); returns 1
# when nginx does not take connections.
start_nginx() {
  nginx_port=$(free_port)
  cat >"$work/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $work; proxy_temp_path $work; fastcgi_temp_path $work;
  uwsgi_temp_path $work; scgi_temp_path $work;
  server { listen 127.0.0.1:$nginx_port; root $1; }
}
CONF
  nginx -c "$work/nginx.conf" -e "$work/nginx-error.log" 2>/dev/null &
  baseline_pids+=("$!")
  wait_port "$nginx_port"
}

# start_redis BYTES: redis-server on a free loopback port, without persistence, its folder
# $work, holding under the key "titles" a value of BYTES bytes. Sets redis_port and records its
# id for stop_baselines; returns 1 when Redis does not take connections or the value.
start_redis() {
  redis_port=$(free_port)
  redis-server --bind 127.0.0.1 --port "$redis_port" --save '' --appendonly no --dir "$work" \
    >/dev/null &
  baseline_pids+=("$!")
  wait_port "$redis_port" || return 1
  redis-cli -p "$redis_port" SET titles "$(head -c "$1" /dev/zero | tr '\0' 'x')" >/dev/null
}

# title_list_bytes PORT: asks the image server on 127.0.0.1:PORT for its title list and prints
# the size of the reply that arrived within 0.2 s: the size of the value start_redis holds.
title_list_bytes() {
  python3 - "$1" <<'PY'
import socket, sys, time
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
s.sendall(b"[reqimgtitle]"); time.sleep(0.2); print(len(s.recv(1 << 20)))
PY
}

# make_mib_jpeg FILE: a JPEG of noise (so that it does not compress), made in $work/noise.jpg and
# padded after its end marker with zero bytes to exactly 1 MiB in FILE. Fails when the picture
# alone is larger.
make_mib_jpeg() {
  /usr/bin/convert -size 500x500 xc: +noise Random -quality 90 "$work/noise.jpg" &&
    python3 - "$work/noise.jpg" "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
assert len(data) <= 1 << 20, len(data)
open(sys.argv[2], 'wb').write(data + b'\0' * ((1 << 20) - len(data)))
PY
}

# curl_median_ms URL REPEATS: fetches URL with curl REPEATS times and prints the median of the
# total times in milliseconds, with three decimals.
curl_median_ms() {
  for _ in $(seq "$2"); do
    curl -s -o /dev/null -w '%{time_total}\n' "$1"
  done | sort -n | awk '{ t[NR] = $1 } END { printf "%.3f", t[int((NR + 1) / 2)] * 1000 }'
}
