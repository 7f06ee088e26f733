#!/usr/bin/env bash
# The designer in the whole program under a real X server: tile 1 opens "设计区", a caption is
# retyped and dragged with the mouse, "复制图片" is pressed, and another program (xclip) reads
# the clipboard as a PNG of 184 × 200 that matches the picture box on screen, captions
# included; the temporary file is gone. Esc closes the designer, MainWindow returns, Esc ends the
# program with exit code 0.
# Usage: designer_e2e.sh PROGRAM   (run inside xvfb-run, with DISPLAY set)
set -uo pipefail
program=$1
work=$(mktemp -d)
log=$work/program.log
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"

# shellcheck source=../e2e/xsession.sh
source "${ZANVIK_E2E_HELPERS:?run through ctest}"

# The screen's pixels of picture box "a": client (168, 48), 184 × 200.
grab_picture() {
  /usr/bin/import -silent -window root -crop "184x200+$((X + 168))+$((Y + 48))" +repage "$1"
}

# count_differing A B: sets `differing` to the number of pixels in which two pictures differ.
# Fails when compare cannot compare them (exit code 2, or no count printed), so that a broken
# comparison never reads as "they differ".
count_differing() {
  local out
  out=$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1)
  local code=$?
  differing=${out%% *}
  [ "$code" -le 1 ] && [[ $differing =~ ^[0-9]+$ ]] || fail "compare could not compare $1 and $2: $out"
}

# wait_for_change BEFORE AFTER MESSAGE: grabs the picture box into AFTER until it differs from
# BEFORE (at most 5 s); fails with MESSAGE when it never does.
wait_for_change() {
  for _ in $(seq 50); do
    grab_picture "$2"
    count_differing "$1" "$2"
    [ "$differing" != 0 ] && return 0
    sleep 0.1
  done
  fail "$3"
}

start_program env TMPDIR="$work/tmp" "$program"
open_tile 1 "设计区" "tile 1 opened no designer"
designer=$opened
wait_until_gone "Zanvik1.2" || fail "MainWindow stayed visible while the designer was open"
# The first picture once the template shows: two grabs in a row that agree.
grab_picture "$work/initial.png"
for _ in $(seq 50); do
  grab_picture "$work/settled.png"
  count_differing "$work/initial.png" "$work/settled.png"
  [ "$differing" = 0 ] && break
  mv "$work/settled.png" "$work/initial.png"
  sleep 0.1
done

# Retype the first caption in a3: group box (8, 272) + (80, 24), 184 × 24.
click_at 180 308
xdotool key ctrl+a
xdotool type --delay 20 "ZANVIK E2E"
wait_for_change "$work/initial.png" "$work/retyped.png" \
  "typing in a3 did not change the caption over the picture"
# Wait until the last typed letter shows too.
for _ in $(seq 50); do
  grab_picture "$work/typed.png"
  count_differing "$work/retyped.png" "$work/typed.png"
  mv "$work/typed.png" "$work/retyped.png"
  [ "$differing" = 0 ] && break
  sleep 0.1
done

# Drag caption a1 (152, 184), 224 × 72 by (-60, -90): its left part leaves the picture.
xdotool mousemove $((X + 264)) $((Y + 195))
xdotool mousedown 1
cp "$work/retyped.png" "$work/dragged.png"
# The program takes the press, then each move in order: after each, the caption has followed.
for step in 1 2 3; do
  xdotool mousemove $((X + 264 - 20 * step)) $((Y + 195 - 30 * step))
  mv "$work/dragged.png" "$work/before-step.png"
  wait_for_change "$work/before-step.png" "$work/dragged.png" \
    "caption a1 did not follow the pointer (step $step of the drag)"
done
xdotool mouseup 1

# 复制图片 (按钮1): group box (8, 272) + (384, 96), 88 × 24.
click_at 436 380
for _ in $(seq 50); do
  xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png && break
  sleep 0.1
done
read_clipboard_png "$work/clipboard.png"
[ "$clipboard_size" = "184x200" ] || fail "the clipboard picture is $clipboard_size, not 184x200"
grab_picture "$work/screen.png"
count_differing "$work/clipboard.png" "$work/screen.png"
[ "$differing" = 0 ] || fail "the clipboard picture differs from the screen in $differing pixels"
count_differing "$work/clipboard.png" "$work/initial.png"
[ "$differing" != 0 ] || fail "the clipboard picture shows the initial captions, not the edited ones"
[ -z "$(find "$work/tmp" -name a1.jpg)" ] || fail "the temporary file a1.jpg was left behind"

press_escape "$designer"
wait_until_gone "设计区" || fail "Esc did not close the designer"
wait_for_main "MainWindow did not come back"
end_program_with_escape "$main"
echo "PASS"
