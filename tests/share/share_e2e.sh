#!/usr/bin/env bash
# The share tile in the whole program under a real X server, against the real image server on
# the program's compiled-in address and port: tile 4 opens the share window, which connects; a
# title is typed, a JPEG is chosen by typing its path into the open-file dialog, the send button
# uploads it (in the streamed mode that the program and the server agree on), the caption says
# the server stored it under that title, and the server's own admin commands list the picture
# under that title and export it byte for byte. Esc closes the share window, Esc on MainWindow
# ends the program with exit code 0.
# Usage: share_e2e.sh PROGRAM SERVER   (run inside xvfb-run, with DISPLAY set)
# Exits 77 (skipped) when port 11342 is taken by another program.
set -uo pipefail
program=$1
server=$2
# shellcheck source=../e2e/xsession.sh
source "${ZANVIK_E2E_HELPERS:?run through ctest}"
work=$(mktemp -d)
log=$work/program.log
server_log=$work/server.log
title=e2e_share_$$
cleanup() {
  stop_started
  rm -rf "$work"
}
trap cleanup EXIT
# The program reads the user's server setting: an empty configuration folder of its own makes it
# connect to the build's default address, where the server below listens.
export XDG_CONFIG_HOME=$work/config

mkdir "$work/export"
start_image_server "$server" "$work/data" --no-samples

picture=$work/picture.jpg
/usr/bin/convert -size 320x240 plasma:fractal -quality 92 "$picture" || fail "convert made no JPEG"
size=$(stat -c %s "$picture")

start_program "$program"
# Tile 4 (图片框4) opens the share window, which connects to the server at once.
open_tile 4 "连接图片服务器成功" "tile 4 opened no connected share window"
share=$opened
xdotool search --onlyvisible --name "^Zanvik1.2\$" >/dev/null 2>&1 ||
  fail "MainWindow did not stay visible behind the share window"
wait_for_focus "$share" || fail "the share window never got the keyboard focus"

# The title box (106, 20), 224 × 24.
click_at 218 32
xdotool type --delay 20 "$title"

# The browse button (250, 112), 80 × 26; the dialog's name box has the focus.
click_at 290 125
# xdotool takes the caption as a regular expression: the brackets are escaped.
dialog_caption='选择图片\(仅支持jpg格式\)'
dialog=$(wait_for_window "$dialog_caption") || fail "the browse button opened no dialog"
wait_for_focus "$dialog" || fail "the dialog never got the keyboard focus"
xdotool type --delay 10 "$picture"
xdotool key Return
wait_until_gone "$dialog_caption" || fail "the dialog did not take the typed path"
# The handler that opened the dialog reads the chosen file before the program takes the next
# input, the click below.

# The send button (32, 216), 96 × 32.
click_at 80 232
done_caption="分享成功：【$title】"
wait_for_window "$done_caption" >/dev/null || {
  xdotool getwindowname "$share" >&2
  fail "the caption never showed $done_caption"
}

# The server lists the picture and gives back its exact bytes.
listed=""
for _ in $(seq 50); do
  listed=$(ASAN_OPTIONS=detect_leaks=0 "$server" list --data "$work/data" 2>&1)
  grep -q "$title" <<<"$listed" && break
  sleep 0.1
done
grep -q "$title" <<<"$listed" || fail "the server does not list $title: $listed"
grep "$title" <<<"$listed" | grep -q "$size" || fail "the server lists another size: $listed"
ASAN_OPTIONS=detect_leaks=0 "$server" export "$work/export" --data "$work/data" >/dev/null 2>&1 ||
  fail "export failed"
cmp -s "$picture" "$work/export/$title.jpg" || fail "the stored picture differs from the file"

press_escape "$share"
wait_until_gone "$done_caption" || fail "Esc did not close the share window"
wait_for_main "MainWindow is gone"
end_program_with_escape "$main"
echo "PASS"
