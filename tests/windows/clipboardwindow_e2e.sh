#!/usr/bin/env bash
# The Wine harness, whole: the clipboard probe (probes/clipboardwindow.cpp) under Wine on the
# world's Xvfb is found by its Chinese caption, a list entry and its button are clicked, the
# bitmap it puts on the clipboard is read from X as image/bmp with the right size and colours,
# Esc ends it with exit code 0, and Wine's ANSI code page is 936 there.
# Usage: clipboardwindow_e2e.sh CLIPBOARDWINDOW.exe CODEPAGE.exe OUTPUT_FOLDER
set -uo pipefail
# shellcheck source=../e2e/xsession.sh
source "$ZANVIK_E2E_HELPERS"
# shellcheck source=winesession.sh
source "$(dirname "$0")/winesession.sh"
probe=$1 codepage=$2 output=$3
log=$output/program.log
pid=""
server_pid=""
wine_session

code_page=$("$ZANVIK_WINE" "$codepage" | tr -d '\r')
[ "$code_page" = 936 ] || fail "Wine's ANSI code page is '$code_page' under $LANG, not 936"

start_exe "$probe"
window=$(wait_for_window "剪贴板测试") || fail "no window captioned 剪贴板测试 appeared"
measure_window "$window"
screenshot started

# The second list entry (entries are about 16 pixels high, from the list's top at y = 10).
click_at 50 36
wait_for_output "selected 1" || fail "clicking the second list entry did not select it"
click_at 70 145
wait_for_output "copied" || fail "the button put no bitmap on the clipboard"
screenshot copied

read_clipboard_bmp "$output/clipboard.bmp"
[ "$clipboard_size" = 40x30 ] || fail "the clipboard bitmap is $clipboard_size, not 40x30"
[ "$(pixel_at "$output/clipboard.bmp" 5 5)" = 255,0,0 ] ||
  fail "the bitmap's left half is $(pixel_at "$output/clipboard.bmp" 5 5), not red"
[ "$(pixel_at "$output/clipboard.bmp" 35 25)" = 0,0,255 ] ||
  fail "the bitmap's right half is $(pixel_at "$output/clipboard.bmp" 35 25), not blue"

end_with_escape "$window"
echo "PASS: found, clicked, clipboard read back as image/bmp ($clipboard_size), exit code 0"
