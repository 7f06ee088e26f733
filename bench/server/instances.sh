#!/usr/bin/env bash
# Several instances against one: in the same run, on loopback only, with the release build,
#   - title lists per second and the median 1 MiB download (connect included) of
#       one instance on SQLite (the default),
#       one instance on PostgreSQL, reached directly,
#       two instances on PostgreSQL behind HAProxy (mode tcp),
#   - against redis-benchmark GET of a value of the title list's size and curl fetching the same
#     1 MiB from nginx, the baselines of bench/server/run.sh,
# and where the cost goes: the database (PostgreSQL direct against SQLite) and the balancer
# (HAProxy against PostgreSQL direct). Every peer is started here on a free loopback port and
# stopped at the end; PostgreSQL runs from a scratch cluster (as nobody when run as root).
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${BENCH_SECONDS:-3}"
repeats="${BENCH_REPEATS:-31}"

cmake --preset release >/dev/null
cmake --build --preset release --target zanvik-server zanvik-server-load >/dev/null
server=$PWD/build/release/server/zanvik-server
load=$PWD/build/release/bench/server/zanvik-server-load
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)

work=$(mktemp -d /tmp/zanvik-bench-XXXXXX)
chmod 755 "$work"
pids=()
as_owner=()
[ "$(id -u)" -eq 0 ] && as_owner=(runuser -u nobody --)
# shellcheck source=../support/baselines.sh
source bench/support/baselines.sh
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  stop_baselines
  [ -d "$work/pg" ] && "${as_owner[@]}" "$pgbin/pg_ctl" -D "$work/pg" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

logged_port() { for _ in $(seq 200); do p=$(grep -o 'listening on 127.0.0.1:[0-9]*' "$1" | cut -d: -f2) && [ -n "$p" ] && { echo "$p"; return 0; }; sleep 0.05; done; return 1; }

# The 1 MiB JPEG of bench/server/run.sh.
mkdir -p "$work/pictures" "$work/www"
make_mib_jpeg "$work/pictures/big.jpg"
cp "$work/pictures/big.jpg" "$work/www/big.jpg"

# PostgreSQL: a scratch cluster. fsync is off: only reads are measured.
mkdir "$work/pg"
[ "$(id -u)" -eq 0 ] && chown nobody "$work/pg"
"${as_owner[@]}" "$pgbin/initdb" -D "$work/pg" -A trust -U postgres -E UTF8 --no-sync >/dev/null
pg_port=$(free_port)
"${as_owner[@]}" "$pgbin/pg_ctl" -D "$work/pg" -l "$work/pg/server.log" -w \
  -o "-c listen_addresses=127.0.0.1 -p $pg_port -k $work/pg -c fsync=off" start >/dev/null
db="host=127.0.0.1 port=$pg_port user=postgres dbname=postgres"

# One instance on SQLite; two on PostgreSQL. All seeded with the samples plus the 1 MiB picture.
"$server" --port 0 --data "$work/sqlite" 2>"$work/sqlite.log" &
pids+=($!)
sqlite_port=$(logged_port "$work/sqlite.log")
"$server" import "$work/pictures" --data "$work/sqlite" >/dev/null
"$server" --port 0 --database "$db" 2>"$work/pg1.log" &
pids+=($!)
pg1_port=$(logged_port "$work/pg1.log")
"$server" --port 0 --database "$db" 2>"$work/pg2.log" &
pids+=($!)
pg2_port=$(logged_port "$work/pg2.log")
"$server" import "$work/pictures" --database "$db" >/dev/null

haproxy_port=$(free_port)
# The instances are also measured directly, so they take no PROXY header here.
sed -e "s/^    bind :11342/    bind 127.0.0.1:$haproxy_port/" \
    -e '/^    log /d' \
    -e 's/ send-proxy-v2 check-send-proxy//' \
    -e "s/^    server one .*/    server one 127.0.0.1:$pg1_port check/" \
    -e "s/^    server two .*/    server two 127.0.0.1:$pg2_port check/" \
    -e '/^    server three /d' server/deploy/haproxy.cfg >"$work/haproxy.cfg"
haproxy -db -f "$work/haproxy.cfg" >"$work/haproxy.log" 2>&1 &
pids+=($!)
wait_port "$haproxy_port"
sleep 1.5 # the first health checks

list_size=$(title_list_bytes "$sqlite_port")
start_redis "$list_size"
start_nginx "$work/www"

echo "title list of $list_size bytes, ${seconds}s per rate; downloads: median of $repeats"
declare -A lists downloads
for connections in 1 50; do
  for setup in sqlite:$sqlite_port postgres:$pg1_port haproxy:$haproxy_port; do
    lists[${setup%%:*}-$connections]=$("$load" list "${setup#*:}" "$connections" "$seconds")
  done
  lists[redis-$connections]=$(redis-benchmark -p "$redis_port" -c "$connections" -n 50000 -q GET titles \
    | tr '\r' '\n' | grep -o '[0-9.]* requests per second' | tail -1 | cut -d' ' -f1)
done
for setup in sqlite:$sqlite_port postgres:$pg1_port haproxy:$haproxy_port; do
  downloads[${setup%%:*}]=$("$load" download "${setup#*:}" big "$repeats" | cut -d' ' -f1)
done
downloads[nginx]=$(curl_median_ms "http://127.0.0.1:$nginx_port/big.jpg" "$repeats")

python3 - <<PY
lists = {k: float(v) for k, v in {$(for k in "${!lists[@]}"; do printf '"%s": "%s", ' "$k" "${lists[$k]}"; done)}.items()}
downloads = {k: float(v) for k, v in {$(for k in "${!downloads[@]}"; do printf '"%s": "%s", ' "$k" "${downloads[$k]}"; done)}.items()}
for c in (1, 50):
    s, p, h, r = (lists[f"{n}-{c}"] for n in ("sqlite", "postgres", "haproxy", "redis"))
    print(f"title lists, {c} connection(s): SQLite {s:.0f}/s, PostgreSQL {p:.0f}/s ({p/s:.2f} of SQLite), "
          f"2 x PostgreSQL behind HAProxy {h:.0f}/s ({h/s:.2f} of SQLite, {h/p:.2f} of direct), "
          f"redis GET {r:.0f}/s (HAProxy setup {h/r:.2f} of redis)")
s, p, h, n = (downloads[k] for k in ("sqlite", "postgres", "haproxy", "nginx"))
print(f"1 MiB download: SQLite {s:.2f} ms, PostgreSQL {p:.2f} ms ({p/s:.2f} x), "
      f"2 x PostgreSQL behind HAProxy {h:.2f} ms ({h/s:.2f} x SQLite, {h/p:.2f} x direct), "
      f"curl+nginx {n:.2f} ms (HAProxy setup {h/n:.2f} x nginx)")
ls, lp, lh = (lists[f"{n}-1"] for n in ("sqlite", "postgres", "haproxy"))
print(f"where the cost goes, per title list at 1 connection: the database "
      f"{(1/lp - 1/ls)*1e6:+.0f} us (PostgreSQL direct - SQLite), the balancer "
      f"{(1/lh - 1/lp)*1e6:+.0f} us (HAProxy - direct); per 1 MiB download: the database "
      f"{p - s:+.2f} ms, the balancer {h - p:+.2f} ms")
PY
