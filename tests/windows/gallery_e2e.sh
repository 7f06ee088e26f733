#!/usr/bin/env bash
# The gallery of zanvik.exe under Wine on the world's Xvfb, against the real image server (the
# Linux zanvik-server) on the world's loopback at the program's address and port, with its
# sample pictures: tile 3 opens the gallery and the title list arrives; clicking the first title
# downloads its picture, puts it on the clipboard (read from X as image/bmp: the picture, pixel
# for pixel) and caches it in the folder "images" beside the program, byte for byte the
# server's picture; Down downloads the second. The server is then stopped: Up selects the first
# title again, which is served from the cache onto the clipboard. Esc closes the gallery,
# MainWindow returns, Esc ends the program with exit code 0.
# Usage: gallery_e2e.sh ZANVIK.exe ZANVIK-SERVER OUTPUT_FOLDER
set -uo pipefail
# shellcheck source=../e2e/xsession.sh
source "$ZANVIK_E2E_HELPERS"
# shellcheck source=winesession.sh
source "$(dirname "$0")/winesession.sh"
program=$1 server=$2 output=$3
log=$output/program.log
server_log=$output/server.log
pid=""
server_pid=""
[ -x "$server" ] || fail "no image server at $server (cmake --build --preset release --target zanvik-server)"
wine_session
work=/tmp/gallery-work
mkdir -p "$work"
titles=$(dirname "$0")/../../assets/samples/titles.txt
first=$(sed -n 1p "$titles") second=$(sed -n 2p "$titles")
# The program's cache folder, which it never makes: beside the world's link to the program.
images="$(dirname "$program")/images"
mkdir -p "$images"

# wait_for_caption WINDOW CAPTION: waits (at most 15 s) until WINDOW is captioned CAPTION.
wait_for_caption() {
  for _ in $(seq 150); do
    [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# check_clipboard_picture NAME SAMPLE: reads the clipboard's bitmap into $output/NAME.bmp and
# checks that it shows SAMPLE (a JPEG): the same size, and pixel for pixel ImageMagick's own
# decoding of it (both decoders are libjpeg-turbo's).
check_clipboard_picture() {
  wait_for_clipboard_target image/bmp || fail "no bitmap on the clipboard for $1"
  read_clipboard_bmp "$output/$1.bmp"
  local want
  want=$(/usr/bin/identify -format "%wx%h" "$2") || fail "$2 does not decode"
  [ "$clipboard_size" = "$want" ] || fail "the clipboard picture ($1) is $clipboard_size, not $want"
  /usr/bin/convert "$2" "$work/sample.png" && /usr/bin/convert "$output/$1.bmp" "$work/bitmap.png" ||
    fail "the pictures do not convert"
  local out
  out=$(/usr/bin/compare -metric AE "$work/sample.png" "$work/bitmap.png" null: 2>&1)
  [ "${out%% *}" = 0 ] || fail "the clipboard picture ($1) is not the picture: $out pixels differ"
}

start_image_server "$server" "$work/data"
ASAN_OPTIONS=detect_leaks=0 "$server" export "$work/served" --data "$work/data" >/dev/null 2>&1 ||
  fail "the server's pictures cannot be exported"
[ -s "$work/served/$first.jpg" ] && [ -s "$work/served/$second.jpg" ] ||
  fail "the server holds no $first or $second: $(ls "$work/served")"

start_program "$ZANVIK_WINE" "$program"
open_tile 3 "列表处理完毕！" "tile 3 opened no gallery, or no title list came"
gallery=$opened
screenshot gallery-list

# The first entry of 列表框1, placed at (16, 32) in the client area.
take_clipboard
click_at 60 38
wait_for_caption "$gallery" "图片已经下载完毕！" ||
  fail "the download of $first did not finish (caption: $(xdotool getwindowname "$gallery"))"
check_clipboard_picture first "$work/served/$first.jpg"
cmp "$images/$first.jpg" "$work/served/$first.jpg" ||
  fail "the cache file $images/$first.jpg does not hold the server's picture"
screenshot gallery

take_clipboard
xdotool key Down
wait_for_caption "$gallery" "图片已经下载完毕！" && [ -f "$images/$second.jpg" ] ||
  fail "Down did not download $second (caption: $(xdotool getwindowname "$gallery"))"
check_clipboard_picture second "$work/served/$second.jpg"
cmp "$images/$second.jpg" "$work/served/$second.jpg" ||
  fail "the cache file $images/$second.jpg does not hold the server's picture"

# No server any more: the first picture comes from the cache alone.
stop_image_server
wait_for_caption "$gallery" "服务器连接已断开。" ||
  fail "the gallery did not notice that the server stopped (caption: $(xdotool getwindowname "$gallery"))"
take_clipboard
xdotool key Up
wait_for_caption "$gallery" "已将【$first】复制到剪切板" ||
  fail "Up with no server did not copy $first from the cache (caption: $(xdotool getwindowname "$gallery"))"
check_clipboard_picture cached "$work/served/$first.jpg"
cmp -s "$output/first.bmp" "$output/cached.bmp" ||
  fail "the picture copied from the cache differs from the downloaded one"
screenshot gallery-cached

press_escape "$gallery"
wait_for_main "MainWindow did not come back after the gallery closed"
end_program_with_escape "$main"
echo "PASS: listed, downloaded, copied and cached byte for byte; served from the cache with no server"
