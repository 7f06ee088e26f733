# Shell helpers of the real-path tests and benchmarks, sourced by each script. They start the
# real image server, the re-segmenting proxy and the reference client on loopback (or inside
# namespaces made by netns.sh), make test pictures, and clean up what they started on exit.
# The sourcing script sets `work` (a temporary folder) first and calls realpath_cleanup from
# its EXIT trap. Everything runs on 127.0.0.0/8 or in the test's own namespaces.

realpath_pids=()
realpath_failures=0
downloads=0 # counted by download_by_clicks
cached_names=() # the gallery's cache files of a test's pictures, by claim_cache_files

# Kills every process these helpers started, by its own id, and waits for it.
realpath_cleanup() {
  local pid
  {
    for pid in "${realpath_pids[@]}"; do
      kill "$pid"
    done
    for pid in "${realpath_pids[@]}"; do
      wait "$pid"
    done
  } 2>/dev/null
  realpath_pids=()
}

# Records a failed check and goes on, so that one run shows every fault.
check_failed() {
  echo "FAIL: $*" >&2
  realpath_failures=$((realpath_failures + 1))
}

# Exits 1 when a check failed, else prints PASS.
finish_checks() {
  if [ "$realpath_failures" -gt 0 ]; then
    echo "$realpath_failures check(s) failed" >&2
    for f in "$work"/*.log; do
      [ -f "$f" ] || continue
      echo "--- $(basename "$f") (last 30 lines) ---" >&2
      tail -30 "$f" >&2
    done
    exit 1
  fi
  echo "PASS"
}

# Waits (at most 10 s) for a line "listening on ADDR:PORT" in a file and prints PORT.
wait_listening_port() {
  local file=$1 line
  for _ in $(seq 200); do
    line=$(grep -o 'listening on [0-9.]*:[0-9]*' "$file" 2>/dev/null | head -1)
    if [ -n "$line" ]; then
      echo "${line##*:}"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# start_server SERVER DATA [ADDRESS [WRAP...]]: the real server on a free port of ADDRESS
# (127.0.0.1), without samples; sets server_pid and server_port. WRAP (for instance
# "ip netns exec NAME") runs it elsewhere.
start_server() {
  local server=$1 data=$2 address=${3:-127.0.0.1}
  shift 3 2>/dev/null || shift $#
  mkdir -p "$data"
  ASAN_OPTIONS=detect_leaks=0 "$@" "$server" --address "$address" --port 0 --data "$data" \
    --no-samples >"$work/server.log" 2>&1 &
  server_pid=$!
  realpath_pids+=("$server_pid")
  server_port=$(wait_listening_port "$work/server.log") || {
    echo "the image server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
  }
}

# start_proxy NAME UPSTREAM_HOST UPSTREAM_PORT [PROXY OPTIONS...]: the proxy on a free loopback
# port (or --port P among the options); sets proxy_port. Its log is $work/proxy-NAME.log.
# A variable `proxy_wrap` (for instance "ip netns exec NAME") runs it elsewhere.
start_proxy() {
  local name=$1 host=$2 port=$3
  shift 3
  # shellcheck disable=SC2086
  ${proxy_wrap:-} "$segproxy" --upstream-host "$host" --upstream-port "$port" --max-seconds 900 \
    "$@" >"$work/proxy-$name.out" 2>"$work/proxy-$name.log" &
  realpath_pids+=($!)
  proxy_port=$(wait_listening_port "$work/proxy-$name.out") || {
    echo "the proxy did not start: $(cat "$work/proxy-$name.log")" >&2
    exit 1
  }
}

# make_picture BYTES FILE: a real JPEG (noise, so it does not compress) of about BYTES bytes,
# at most BYTES, that decodes.
make_picture() {
  python3 - "$1" "$2" <<'PY'
import math, subprocess, sys, os
target, out = int(sys.argv[1]), sys.argv[2]
side, best = max(8, int(math.sqrt(target / 1.7))), None
for _ in range(8):
    subprocess.run(["/usr/bin/convert", "-size", f"{side}x{side}", "xc:", "+noise", "Random",
                    "-quality", "90", out], check=True)
    size = os.path.getsize(out)
    if size <= target and (best is None or size > best[1]):
        best = (side, size)
    if size <= target and size >= target * 0.95:
        break
    side = max(8, int(side * math.sqrt(target / size) * (0.99 if size > target else 1.0)))
    if size > target:
        side -= 1
if best is None:
    sys.exit(f"no picture of at most {target} bytes")
subprocess.run(["/usr/bin/convert", "-size", f"{best[0]}x{best[0]}", "xc:", "+noise", "Random",
                "-quality", "90", out], check=True)
if os.path.getsize(out) > target:
    sys.exit("the picture came out too large")
PY
}

# make_gallery DIR LISTCOUNT SIZES...: pictures for a test, with a manifest newest first.
#   DIR/pictures/TITLE.jpg     (UTF-8 file names)
#   DIR/list.manifest          LISTCOUNT small pictures under long Chinese titles, oldest last
#   DIR/sized.manifest         one picture of each size in SIZES (bytes), titled by size
#   DIR/all.manifest           sized then list: the whole store, newest first, once uploaded
#                              in reverse order
# Manifest lines: the title's GBK bytes in hex, a space, the picture's path.
make_gallery() {
  local dir=$1 count=$2
  shift 2
  mkdir -p "$dir/pictures"
  make_picture 1000 "$dir/small.jpg"
  local size
  for size in "$@"; do
    make_picture "$size" "$dir/size-$size.jpg"
  done
  python3 - "$dir" "$count" "$@" <<'PY'
import os, shutil, sys
d, count, sizes = sys.argv[1], int(sys.argv[2]), [int(s) for s in sys.argv[3:]]
def line(title, path):
    return title.encode("gbk").hex() + " " + path + "\n"
listed, sized = [], []
for i in range(count, 0, -1):  # newest first: the highest number was uploaded last
    title = f"真实线路列表测试标题第{i:03d}号"
    path = os.path.join(d, "pictures", title + ".jpg")
    shutil.copyfile(os.path.join(d, "small.jpg"), path)
    listed.append(line(title, path))
for size in reversed(sizes):
    title = f"线路图片{size}字节"
    path = os.path.join(d, "pictures", title + ".jpg")
    shutil.copyfile(os.path.join(d, f"size-{size}.jpg"), path)
    sized.append(line(title, path))
open(os.path.join(d, "list.manifest"), "w").writelines(listed)
open(os.path.join(d, "sized.manifest"), "w").writelines(sized)
open(os.path.join(d, "all.manifest"), "w").writelines(sized + listed)
PY
}

# min_titles MANIFEST BYTES: how many of the newest titles fit in a list of BYTES bytes ("[reqimgtitle]"
# and the titles joined by ","): the least a list that fills one reply of twice BYTES must hold.
min_titles() {
  python3 - "$1" "$2" <<'PY'
import sys
budget, used, n = int(sys.argv[2]), 13, 0
for row in open(sys.argv[1]):
    size = len(row.split(" ")[0]) // 2 + (1 if n else 0)
    if used + size > budget:
        break
    used, n = used + size, n + 1
print(max(n, 1))
PY
}

# check_export SERVER DATA MANIFEST: every picture of the manifest is stored byte for byte.
check_export() {
  local server=$1 data=$2 manifest=$3 out="$work/export"
  rm -rf "$out"
  ASAN_OPTIONS=detect_leaks=0 "$server" export "$out" --data "$data" >/dev/null 2>"$work/export.log" \
    || check_failed "zanvik-server export failed: $(cat "$work/export.log")"
  local path name
  while read -r _ path; do
    name=$(basename "$path")
    if [ ! -f "$out/$name" ]; then
      check_failed "not stored: $name"
    elif ! cmp -s "$out/$name" "$path"; then
      check_failed "stored bytes differ: $name ($(stat -c %s "$out/$name") vs $(stat -c %s "$path"))"
    fi
  done <"$manifest"
}

# download_by_clicks IMAGES PICTURES LAST_Y: in the gallery window last measured, clicks down the
# list every 6 pixels from y 36 to LAST_Y (the entries' height depends on the font, so each entry
# is hit at least once; a repeated click is a cache hit, a click below the entries does nothing),
# waits for each download to end (a minute at most), and checks that each new cache file in
# IMAGES left the picture of that name in PICTURES on the clipboard (xclip). Needs xsession.sh.
gallery_busy() {
  xdotool search --onlyvisible --name "^(正在请求图片数据，请勿关闭本窗口！|加载图片碎片长度：.*)\$" \
    >/dev/null 2>&1
}
download_by_clicks() {
  local images=$1 pictures=$2 last=$3 y before newest got want
  for y in $(seq 36 6 "$last"); do
    before=$(ls "$images" | wc -l)
    click_at 60 "$y"
    sleep 0.3
    for _ in $(seq 600); do gallery_busy || break; sleep 0.1; done
    gallery_busy && fail "a download did not finish within a minute (click at y $y)"
    if [ "$(ls "$images" | wc -l)" -gt "$before" ]; then
      newest=$(ls -t "$images" | head -1)
      xclip -selection clipboard -t image/png -o >"$work/clipboard.png" 2>/dev/null ||
        check_failed "no picture on the clipboard after downloading $newest"
      got=$(/usr/bin/identify -format "%wx%h" "$work/clipboard.png" 2>/dev/null)
      want=$(/usr/bin/identify -format "%wx%h" "$pictures/$newest")
      [ "$got" = "$want" ] || check_failed "clipboard after $newest is ${got:-nothing}, want $want"
      echo "downloaded $newest; clipboard $got"
      downloads=$((downloads + 1))
    fi
  done
}

# check_cached IMAGES PICTURES NAME...: each cache file is there and equals the picture.
check_cached() {
  local images=$1 pictures=$2 name
  shift 2
  for name in "$@"; do
    if [ ! -f "$images/$name" ]; then
      check_failed "no cache file for $name"
    elif ! cmp -s "$images/$name" "$pictures/$name"; then
      check_failed "cache file $name differs ($(stat -c %s "$images/$name") vs $(stat -c %s "$pictures/$name") bytes)"
    fi
  done
}

# claim_cache_files IMAGES MANIFEST: adds to `cached_names` the name of the cache file that each
# picture of the manifest gets in the gallery's cache folder IMAGES. Fails (xsession.sh) when one
# is there already, left by an earlier run: it would be a cache hit instead of a download.
claim_cache_files() {
  local images=$1 manifest=$2 path name
  while read -r _ path; do
    name=$(basename "$path")
    [ -e "$images/$name" ] && fail "a cache file $images/$name of an earlier run is in the way"
    cached_names+=("$name")
  done <"$manifest"
}

# remove_cache_files IMAGES: deletes the cache files named in `cached_names` from IMAGES.
remove_cache_files() {
  local name
  for name in "${cached_names[@]}"; do
    rm -f "$1/$name"
  done
}
