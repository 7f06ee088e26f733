#!/usr/bin/env bash
# zanvik.exe whole under Wine on the world's Xvfb, with no image server: MainWindow appears by its
# caption, centred, with the client area its definition gives; each tile opens its window (the
# designer, About and the gallery while MainWindow hides, the share window with MainWindow left
# visible; the gallery and the share window say that no server answered), Esc closes each and
# MainWindow comes back; Esc on MainWindow ends the program with exit code 0. A screenshot of
# each window goes into the output folder.
# Usage: launcher_e2e.sh ZANVIK.exe OUTPUT_FOLDER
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

start_program "$ZANVIK_WINE" "$program"
# The client area of MainWindow's definition (469 × 302 less a 3-pixel frame and a 25-pixel
# caption), its window centred on the 1024 × 768 screen: across as under Linux; down, Wine's
# caption (which no window manager draws here) is a few pixels lower than the definition's, so
# the client area lies between its Linux place and the place where it alone would be centred.
[ "$WIDTH,$HEIGHT" = 463,274 ] || fail "MainWindow's client area is $WIDTH x $HEIGHT, not 463 x 274"
[ "$X" = $(((1024 - 469) / 2 + 3)) ] && [ "$Y" -ge $(((768 - 274) / 2)) ] &&
  [ "$Y" -le $(((768 - 302) / 2 + 25)) ] || fail "MainWindow is not centred: its client area is at $X,$Y"
screenshot launcher

# Each tile: its number, the caption of the window it opens, whether MainWindow hides meanwhile,
# and the screenshot's name. With no server the gallery and the share window fail to connect.
tiles=(
  "1 设计区 hides designer"
  "2 关于Zanvik hides about"
  "3 连接图片服务器失败 hides gallery"
  "4 连接图片服务器失败 stays share"
)
for row in "${tiles[@]}"; do
  read -r tile caption main_window name <<<"$row"
  open_tile "$tile" "$caption" "tile $tile opened no window captioned $caption"
  window=$opened
  if [ "$main_window" = hides ]; then
    wait_until_gone "Zanvik1.2" || fail "MainWindow stayed visible while tile $tile's window was open"
  else
    xdotool search --onlyvisible --name "^Zanvik1.2\$" >/dev/null 2>&1 ||
      fail "MainWindow did not stay visible behind tile $tile's window"
  fi
  screenshot "$name"
  press_escape "$window"
  wait_until_gone "$caption" || fail "Esc did not close tile $tile's window ($caption)"
  wait_for_main "MainWindow did not come back after tile $tile's window closed"
done

end_program_with_escape "$main"
echo "PASS: MainWindow, its four tiles' windows, Esc, exit code 0"
