#!/usr/bin/env bash
# The share window of zanvik.exe under Wine on the world's Xvfb, against the real image server
# (the Linux zanvik-server) on the world's loopback at the program's address and port: tile 4
# opens the share window, which connects; a title is typed, a JPEG is chosen by typing its
# Windows path (drive Z: is the machine's root) into the open-file dialog (GetOpenFileNameA),
# the send button uploads it, the caption says the server stored it under that title, and the
# server's own admin commands list the picture under that title with its size and export it
# byte for byte. Esc closes the share window, Esc on MainWindow ends the program with exit code 0.
# Usage: share_e2e.sh ZANVIK.exe ZANVIK-SERVER OUTPUT_FOLDER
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
work=/tmp/share-work
mkdir -p "$work/export"
title=分享wine$$

start_image_server "$server" "$work/data" --no-samples
picture=$work/picture.jpg
/usr/bin/convert -size 320x240 plasma:fractal -quality 92 "$picture" || fail "convert made no JPEG"
size=$(stat -c %s "$picture")
windows_path="Z:${picture//\//\\}"

start_program "$ZANVIK_WINE" "$program"
# Tile 4 (图片框4) opens the share window, which connects to the server at once.
open_tile 4 "连接图片服务器成功" "tile 4 opened no connected share window"
share=$opened
give_focus "$share"

# The title box (106, 20), 224 × 24. Its Chinese part is pasted from the X clipboard: xdotool's
# keys reach Wine through its US keyboard layout, whose code page has no Chinese characters.
printf '%s' "${title%wine*}" | xclip -selection clipboard -i || fail "xclip could not take the clipboard"
click_at 218 32
xdotool key ctrl+v
xdotool type --delay 20 "wine${title#*wine}"

# The browse button (250, 112), 80 × 26; the dialog's name box has the focus.
click_at 290 125
# xdotool takes the caption as a regular expression: the brackets are escaped.
dialog_caption='选择图片\(仅支持jpg格式\)'
dialog=$(wait_for_window "$dialog_caption") || fail "the browse button opened no dialog"
give_focus "$dialog"
screenshot share-dialog
xdotool type --delay 10 "$windows_path"
xdotool key Return
wait_until_gone "$dialog_caption" || fail "the dialog did not take the typed path $windows_path"
screenshot share

# The send button (32, 216), 96 × 32.
click_at 80 232
done_caption="分享成功：【$title】"
wait_for_window "$done_caption" >/dev/null ||
  fail "the caption never showed $done_caption (it shows $(xdotool getwindowname "$share"))"
screenshot share-sent

# The server lists the picture and gives back its exact bytes.
listed=""
for _ in $(seq 50); do
  listed=$(ASAN_OPTIONS=detect_leaks=0 "$server" list --data "$work/data" 2>&1)
  grep -q "$title" <<<"$listed" && break
  sleep 0.1
done
grep "$title" <<<"$listed" | grep -qw "$size" ||
  fail "the server does not list $title with $size bytes: $listed"
ASAN_OPTIONS=detect_leaks=0 "$server" export "$work/export" --data "$work/data" >/dev/null 2>&1 ||
  fail "the server's pictures cannot be exported"
cmp "$picture" "$work/export/$title.jpg" || fail "the stored picture differs from the file"

press_escape "$share"
wait_until_gone "$done_caption" || fail "Esc did not close the share window"
wait_for_main "MainWindow is gone"
end_program_with_escape "$main"
echo "PASS: a JPEG chosen in the open-file dialog, sent, stored byte for byte ($size bytes)"
