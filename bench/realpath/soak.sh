#!/usr/bin/env bash
# The long real-path soak, bounded: over a table of paths (1 to 100 Mbit/s, round trips of 2 to
# 100 ms, 536- and 1448-byte segments, read pauses of 0 to 5 ms) the reference client makes
# more than 1,000 downloads of pictures of 1 KB to 1 MiB, each byte for byte, with a title list
# checked every few downloads; on each path it also uploads pictures with its bytes cut into
# random pieces, and every stored picture must equal its file (zanvik-server export). Then the
# real program under Xvfb downloads through the proxy on port 11342 in rounds
# (SOAK_PROGRAM_ROUNDS, default 10, four downloads each) over three of the paths.
# Prints one line per path and a summary; exits 1 on the first fault of a path (it goes on
# with the others). Uses the release build. SOAK_PERCENT (default 100) scales every count.
set -uo pipefail
cd "$(dirname "$0")/../.."
percent=${SOAK_PERCENT:-100}
if [ -z "${ZANVIK_BENCH_PREBUILT:-}" ]; then
  cmake --preset release >/dev/null &&
    cmake --build --preset release --target zanvik zanvik-server zanvik_segproxy zanvik_refclient \
      >/dev/null || exit 1
fi
server=$PWD/build/release/server/zanvik-server
# The tools are built with the tests (tests/realpath) or, in a build without tests, here.
tools=$PWD/build/release/tests/realpath
[ -x "$tools/zanvik_refclient" ] || tools=$PWD/build/release/bench/realpath/tools
segproxy=$tools/zanvik_segproxy
refclient=$tools/zanvik_refclient
program=$PWD/build/release/app/zanvik

work=$(mktemp -d)
chmod 755 "$work"
trap 'realpath_cleanup; rm -rf "$work"' EXIT
# shellcheck source=../../tests/realpath/harness.sh
source tests/realpath/harness.sh

# name | proxy options | pause (µs) | sizes downloaded | downloads
rows=$(cat <<'TABLE'
r100-rtt2|--piece 1448 --rate-mbit 100 --latency-ms 1|0|1000 40000 105000 1048576|150
r100-rtt20|--piece 1448 --rate-mbit 100 --latency-ms 10|0-5000|1000 40000 105000 1048576|100
r10-rtt2|--piece 1448 --rate-mbit 10 --latency-ms 1|0-2000|1000 40000 105000 1048576|150
r10-rtt40|--piece 1448 --rate-mbit 10 --latency-ms 20 --jitter-us 2000|0-5000|1000 40000 105000|120
r10-rtt100|--piece 1448 --rate-mbit 10 --latency-ms 50|5000|1000 40000|100
r1-rtt2|--piece 1448 --rate-mbit 1 --latency-ms 1|0-5000|1000 40000 105000|120
r1-rtt20|--piece 1448 --rate-mbit 1 --latency-ms 10 --up-piece 536|0-2000|1000 40000|120
r1-rtt100|--piece 1448 --rate-mbit 1 --latency-ms 50|0-5000|1000 40000|80
r50-mss536|--piece 536 --rate-mbit 50 --latency-ms 5|0-5000|1000 40000 105000 1048576|100
TABLE
)

make_gallery "$work/gallery" 124 1000 40000 105000 1048576
start_server "$server" "$work/data"
"$refclient" upload --port "$server_port" --manifest "$work/gallery/all.manifest" >/dev/null ||
  exit 1
cp "$work/gallery/all.manifest" "$work/store.manifest"
downloads=0 uploads=0 faults=0
while IFS='|' read -r name options pause sizes count; do
  count=$(( (count * percent + 99) / 100 ))
  : >"$work/$name.manifest"
  for size in $sizes; do
    grep "$(printf '线路图片%s字节' "$size" | iconv -f UTF-8 -t GBK | od -An -tx1 | tr -d ' \n')" \
      "$work/gallery/sized.manifest" >>"$work/$name.manifest"
  done
  # shellcheck disable=SC2086
  start_proxy "$name" 127.0.0.1 "$server_port" $options --up-random-pieces 1
  # Uploads first, under titles of this path, so that the list checks below include them.
  python3 - "$work" "$name" <<'PY' >"$work/$name.uploads"
import os, shutil, sys
work, name = sys.argv[1], sys.argv[2]
for size in (105000, 40000, 1000):
    title = f"浸泡上传{name}-{size}"
    path = os.path.join(work, "gallery", "pictures", title + ".jpg")
    shutil.copyfile(os.path.join(work, "gallery", f"size-{size}.jpg"), path)
    print(title.encode("gbk").hex(), path)
PY
  if "$refclient" upload --port "$proxy_port" --manifest "$work/$name.uploads" --settle-ms 300 \
       --pause-us "$pause" >"$work/$name-upload.log" 2>&1; then
    uploads=$((uploads + 3))
    cat "$work/$name.uploads" "$work/store.manifest" >"$work/store.new"
    mv "$work/store.new" "$work/store.manifest"
  else
    faults=$((faults + 1))
    echo "$name: upload FAILED: $(tail -1 "$work/$name-upload.log")"
  fi
  piece=$(grep -o -- '--piece [0-9]*' <<<"$options" | cut -d' ' -f2)
  least=$(min_titles "$work/store.manifest" $((piece / 2)))
  "$refclient" soak --port "$proxy_port" --manifest "$work/$name.manifest" \
    --list-manifest "$work/store.manifest" --min-titles "$least" --list-every 10 --count "$count" \
    --pause-us "$pause" --seed 17 --settle-ms 20 --timeout-ms 120000 --max-seconds 900 \
    >"$work/$name.log" 2>&1 || faults=$((faults + 1))
  echo "$name: $(grep '^soak:' "$work/$name.log") $(grep -v '^soak:' "$work/$name.log" | grep soak: | head -1)"
  done_here=$(grep -o 'downloads=[0-9]*' "$work/$name.log" | cut -d= -f2)
  downloads=$((downloads + ${done_here:-0}))
done <<<"$rows"
check_export "$server" "$work/data" "$work/store.manifest"
faults=$((faults + realpath_failures))
echo "reference client: $downloads downloads, $uploads uploads over $(grep -c . <<<"$rows") paths, $faults fault(s)"

# The real program, whole, through the proxy on 127.0.0.1:11342.
program_rounds=$(( (${SOAK_PROGRAM_ROUNDS:-10} * percent + 99) / 100 ))
for options in "--down-piece 1448 --down-rate-mbit 10 --latency-ms 20" \
               "--down-piece 1448 --down-rate-mbit 100 --latency-ms 1" \
               "--down-piece 536 --down-rate-mbit 5 --latency-ms 5"; do
  if ZANVIK_E2E_HELPERS=$PWD/tests/e2e/xsession.sh ZANVIK_REALPATH_ROUNDS=$program_rounds \
       ZANVIK_REALPATH_PROXY_OPTIONS="$options" flock /tmp/zanvik-11342.lock \
       xvfb-run -a -s "-screen 0 1024x768x24" tests/realpath/gallery_realpath_e2e.sh \
       "$program" "$server" "$segproxy" "$refclient" >"$work/program.log" 2>&1; then
    echo "program over [$options]: $(grep '^program:' "$work/program.log")"
  else
    faults=$((faults + 1))
    echo "program over [$options]: FAILED: $(grep -m1 FAIL "$work/program.log") ($(grep '^program:' "$work/program.log"))"
  fi
done
echo "soak: $faults fault(s)"
[ "$faults" -eq 0 ]
