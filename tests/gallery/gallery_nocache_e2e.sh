#!/usr/bin/env bash
# Battle mode where the picture cannot be kept, in the whole program under a real X server
# against the real image server on 127.0.0.1:11342 with a fresh, seeded data folder. A copy of
# the program in a folder without "images" (as a build tree that lacks it) is started (that the
# build makes the folder is gallery_build_makes_cache_folder's check), tile 3 opens the gallery and the first title is
# clicked: the download finishes, and another program (xclip) reads the picture from the
# clipboard as a PNG of the sample's size. The program made no "images" folder beside itself.
# Skipped (exit 77) when port 11342 is taken.
# Usage: gallery_nocache_e2e.sh PROGRAM SERVER SAMPLE   (run inside xvfb-run, with DISPLAY set)
set -uo pipefail
program=$1
server=$2
sample=$3
# shellcheck source=../e2e/xsession.sh
source "${ZANVIK_E2E_HELPERS:?run through ctest}"
# shellcheck source=battlemode.sh
source "$(dirname "$0")/battlemode.sh"
scratch_work
# An empty configuration folder: the build's default address, where the server below listens.
export XDG_CONFIG_HOME=$work/config


mkdir "$work/tmp" "$work/bin"
cp "$program" "$work/bin/zanvik" || fail "cannot copy the program"
start_image_server "$server" "$work/data"
start_program env TMPDIR="$work/tmp" "$work/bin/zanvik"
# The picture is copied, and the caption that stays says it could not be kept.
copy_first_title "$sample" "$work/clipboard.png" \
  "已将【110吗这里有人装逼场面控制不住了】复制到剪切板，未能存入本地缓存"
[ ! -e "$work/bin/images" ] || fail "the program made the folder images beside itself"

press_escape "$gallery"
wait_for_main "MainWindow did not come back after the gallery closed"
end_program_with_escape "$main"
echo "PASS"
