#!/usr/bin/env bash
# The gallery in the whole program under a real X server, against the real image server on the
# program's own address and port (127.0.0.1:11342) with a fresh, seeded data folder: tile 3
# opens the gallery, the title list arrives, the first title is clicked, and another program
# (xclip) reads the picture from the clipboard as a PNG of the sample's size; the cache file
# beside the program holds the sample's bytes. The test runs in a world of its own (world.sh):
# the program is a copy whose cache folder starts empty, and port 11342 is the world's.
# Usage: gallery_e2e.sh PROGRAM SERVER SAMPLE   (run inside xvfb-run, with DISPLAY set)
set -uo pipefail
program=$1
server=$2
sample=$3
# shellcheck source=../e2e/xsession.sh
source "${ZANVIK_E2E_HELPERS:?run through ctest}"
title="110吗这里有人装逼场面控制不住了"
images="$(dirname "$program")/images"
cached="$images/$title.jpg"
scratch_work
# The program reads the user's server setting: an empty configuration folder of its own makes it
# connect to the build's default address, where the server below listens.
export XDG_CONFIG_HOME=$work/config

mkdir "$work/tmp"
start_image_server "$server" "$work/data"
# The gallery writes into the cache folder but never makes it.
mkdir -p "$images"

start_program env TMPDIR="$work/tmp" "$program"
open_tile 3 "列表处理完毕！" "tile 3 opened no gallery, or no title list came"
gallery=$opened

# The first entry of 列表框1, placed at (16, 32) in the client area.
click_at 60 38
wait_for_window "图片已经下载完毕！" >/dev/null || fail "the download did not finish"

read_clipboard_png "$work/clipboard.png"
want=$(/usr/bin/identify -format "%wx%h" "$sample") || fail "the sample does not decode"
[ "$clipboard_size" = "$want" ] || fail "the clipboard picture is $clipboard_size, the sample $want"
cmp -s "$cached" "$sample" || fail "the cache file $cached does not hold the sample's bytes"

press_escape "$gallery"
wait_for_main "MainWindow did not come back after the gallery closed"
echo "PASS"
