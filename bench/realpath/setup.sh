# Shell set-up the real-path benchmarks share, sourced from the checkout's top folder: the
# release build's server and real-path tools, a scratch folder cleaned on exit, and the helpers
# of tests/realpath/harness.sh and bench/support/baselines.sh.
# realpath_bench_setup [EXTRA BUILD TARGETS...]: builds what is needed unless
# ZANVIK_BENCH_PREBUILT is set; sets server, segproxy, refclient and work.
realpath_bench_setup() {
  if [ -z "${ZANVIK_BENCH_PREBUILT:-}" ]; then
    cmake --preset release >/dev/null &&
      cmake --build --preset release --target zanvik-server zanvik_segproxy zanvik_refclient \
        "$@" >/dev/null || exit 1
  fi
  server=build/release/server/zanvik-server
  # The tools are built with the tests (tests/realpath) or, in a build without tests, here.
  local tools=build/release/tests/realpath
  [ -x "$tools/zanvik_refclient" ] || tools=build/release/bench/realpath/tools
  segproxy=$tools/zanvik_segproxy
  refclient=$tools/zanvik_refclient

  work=$(mktemp -d)
  chmod 755 "$work"
  trap 'realpath_cleanup; stop_baselines; rm -rf "$work"' EXIT
}

# serve_sized_pictures MANIFEST: nginx serving each picture of a sized manifest as SIZE.jpg (the
# same bytes the image server holds), for curl to fetch beside the program.
serve_sized_pictures() {
  mkdir -p "$work/www"
  local path size
  while read -r _ path; do
    size=${path##*线路图片}
    cp "$path" "$work/www/${size%字节.jpg}.jpg"
  done <"$1"
  start_nginx "$work/www"
}

# shellcheck source=../../tests/realpath/harness.sh
source tests/realpath/harness.sh
# shellcheck source=../support/baselines.sh
source bench/support/baselines.sh
