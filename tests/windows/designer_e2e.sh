#!/usr/bin/env bash
# The designer of zanvik.exe under Wine on the world's Xvfb: tile 1 opens "设计区", the first
# caption is retyped in a3 and caption a1 dragged with the mouse, "复制图片" is pressed, and
# another program (xclip) reads the clipboard from X as image/bmp (the bitmap the program put
# there): 184 × 200, pixel for pixel the picture box on screen, with the edited captions; the
# temporary file is gone. Esc closes the designer, MainWindow returns, Esc ends the program with
# exit code 0.
# Usage: designer_e2e.sh ZANVIK.exe OUTPUT_FOLDER
set -uo pipefail
# shellcheck source=../e2e/xsession.sh
source "$ZANVIK_E2E_HELPERS"
# shellcheck source=winesession.sh
source "$(dirname "$0")/winesession.sh"
program=$1 output=$2
log=$output/program.log
pid=""
server_pid=""
wine_session

# The screen's pixels of picture box "a": client (168, 48), 184 × 200.
grab_picture() { grab_client "$1" 168 48 184 200; }

# wait_for_change BEFORE AFTER MESSAGE: grabs the picture box into AFTER until it differs from
# BEFORE (at most 5 s); fails with MESSAGE when it never does.
wait_for_change() {
  for _ in $(seq 50); do
    grab_picture "$2"
    count_differing "$1" "$2"
    [ "$differing" != 0 ] && return 0
    sleep 0.1
  done
  screenshot failed
  fail "$3"
}

# wait_until_settled FILE: grabs the picture box into FILE until two grabs in a row agree (at
# most 5 s).
wait_until_settled() {
  grab_picture "$1"
  for _ in $(seq 50); do
    grab_picture "$output/settling.png"
    count_differing "$1" "$output/settling.png"
    mv "$output/settling.png" "$1"
    [ "$differing" = 0 ] && return 0
    sleep 0.1
  done
  fail "the picture box never settled"
}

start_program "$ZANVIK_WINE" "$program"
open_tile 1 "设计区" "tile 1 opened no designer"
designer=$opened
wait_until_gone "Zanvik1.2" || fail "MainWindow stayed visible while the designer was open"
wait_until_settled "$output/initial.png"

# Retype the first caption in a3: group box (8, 272) + (80, 24), 184 × 24.
click_at 180 308
# End, then Shift+Home: the whole line selected (a Win32 edit control takes no Ctrl+A).
xdotool key End shift+Home
xdotool type --delay 20 "ZANVIK E2E"
wait_for_change "$output/initial.png" "$output/retyped.png" \
  "typing in a3 did not change the caption over the picture"
wait_until_settled "$output/retyped.png"

# Drag caption a1 (152, 184), 224 × 72 by (-60, -90): its left part leaves the picture. After
# each move the caption has followed.
xdotool mousemove $((X + 264)) $((Y + 195))
xdotool mousedown 1
cp "$output/retyped.png" "$output/dragged.png"
for step in 1 2 3; do
  xdotool mousemove $((X + 264 - 20 * step)) $((Y + 195 - 30 * step))
  mv "$output/dragged.png" "$output/before-step.png"
  wait_for_change "$output/before-step.png" "$output/dragged.png" \
    "caption a1 did not follow the pointer (step $step of the drag)"
done
xdotool mouseup 1
wait_until_settled "$output/dragged.png"
screenshot designer

# 复制图片 (按钮1): group box (8, 272) + (384, 96), 88 × 24.
take_clipboard
click_at 436 380
wait_for_clipboard_target image/bmp || fail "复制图片 put no bitmap on the clipboard"
read_clipboard_bmp "$output/clipboard.bmp"
[ "$clipboard_size" = 184x200 ] || fail "the clipboard picture is $clipboard_size, not 184x200"
/usr/bin/convert "$output/clipboard.bmp" "$output/clipboard.png" || fail "the bitmap does not convert"
grab_picture "$output/screen.png"
count_differing "$output/clipboard.png" "$output/screen.png"
[ "$differing" = 0 ] || fail "the clipboard picture differs from the screen in $differing pixels"
count_differing "$output/clipboard.png" "$output/initial.png"
[ "$differing" != 0 ] || fail "the clipboard picture shows the initial captions, not the edited ones"
# The corners of the template's picture are white; the caption dragged over the left edge
# leaves black letters there.
[ "$(pixel_at "$output/clipboard.png" 183 199)" = 255,255,255 ] ||
  fail "the picture's bottom right corner is $(pixel_at "$output/clipboard.png" 183 199), not white"
left_edge=$(/usr/bin/convert "$output/clipboard.png" -crop 8x200+0+0 -threshold 50% -negate \
  -format '%[fx:int(mean*1600)]' info:) || fail "the left edge cannot be measured"
[ "$left_edge" -gt 0 ] || fail "the dragged caption left no ink at the picture's left edge"
left=$(find "$WINEPREFIX/drive_c" -name a1.jpg 2>/dev/null)
[ -z "$left" ] || fail "the temporary file a1.jpg was left behind: $left"

press_escape "$designer"
wait_until_gone "设计区" || fail "Esc did not close the designer"
wait_for_main "MainWindow did not come back"
end_program_with_escape "$main"
echo "PASS: retyped, dragged, copied; the clipboard's bitmap ($clipboard_size) is the picture on screen"
