#!/usr/bin/env bash
# Battle mode from the keyboard, in the whole program under a real X server against the real
# image server on 127.0.0.1:11342 with a fresh, seeded data folder: tile 3 opens the gallery, a
# click picks the first title and downloads it; while it downloads the list is disabled. Once
# it is enabled again, Down alone must download and copy the next title, and Up go back to the
# first (now from the cache). The test runs in a world of its own (world.sh): the program is a
# copy whose cache folder starts empty, and port 11342 is the world's.
# Usage: gallery_keyboard_e2e.sh PROGRAM SERVER   (run inside xvfb-run, with DISPLAY set)
set -uo pipefail
program=$1
server=$2
# shellcheck source=../e2e/xsession.sh
source "${ZANVIK_E2E_HELPERS:?run through ctest}"
images="$(dirname "$program")/images"
scratch_work

# Waits (at most 15 s) until the cache folder holds a picture other than those named in $2
# (one title a line) and window $1's caption says the download is done; prints that title.
wait_for_new_download() {
  local name title
  for _ in $(seq 150); do
    name=$(xdotool getwindowname "$1" 2>/dev/null) || name=""
    if [ "$name" = "图片已经下载完毕！" ]; then
      for file in "$images"/*.jpg; do
        [ -e "$file" ] || continue
        title=$(basename "$file" .jpg)
        if ! grep -qxF -- "$title" <<<"$2"; then
          echo "$title"
          return 0
        fi
      done
    fi
    sleep 0.1
  done
  return 1
}

mkdir "$work/tmp"
start_image_server "$server" "$work/data"
# The gallery writes into the cache folder but never makes it.
mkdir -p "$images"

start_program env TMPDIR="$work/tmp" "$program"
open_tile 3 "列表处理完毕！" "tile 3 opened no gallery, or no title list came"
gallery=$opened

# The first entry of 列表框1, placed at (16, 32) in the client area: a click gives the list the
# focus and starts the first download, which disables the list until it is done.
click_at 60 38
first=$(wait_for_new_download "$gallery" "") ||
  fail "the first title was not downloaded (caption: $(xdotool getwindowname "$gallery"))"

xdotool windowfocus --sync "$gallery" 2>/dev/null || true
xdotool key Down
second=$(wait_for_new_download "$gallery" "$first") ||
  fail "Down after the download of $first did nothing: the list did not get the keyboard focus" \
    "back (caption: $(xdotool getwindowname "$gallery"); cached: $(ls "$images"))"

# Up goes back to the first title, now a cache hit, which names it in the caption.
xdotool key Up
wait_for_window "已将【$first】复制到剪切板" >/dev/null ||
  fail "Up after the download of $second did not go back to $first"

press_escape "$gallery"
wait_for_main "MainWindow did not come back after the gallery closed"
end_program_with_escape "$main"
echo "PASS"
