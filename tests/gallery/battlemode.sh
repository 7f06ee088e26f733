# Shell helper of this folder's battle-mode whole-program tests, sourced after xsession.sh.

# copy_first_title SAMPLE FILE [DONE]: opens the gallery from MainWindow (`main`, tile 3), clicks
# the first title, waits until its download is done (the caption DONE, by default
# "图片已经下载完毕！"), and reads the clipboard into FILE as a PNG, which must have the size of
# the picture file SAMPLE. Sets `gallery` (the gallery window's id) and `sample_size`.
copy_first_title() {
  local done=${3:-图片已经下载完毕！}
  open_tile 3 "列表处理完毕！" "tile 3 opened no gallery, or no title list came"
  gallery=$opened
  # The first entry of 列表框1, placed at (16, 32) in the client area.
  click_at 60 38
  wait_for_window "$done" >/dev/null || fail "the download did not finish with \"$done\""
  read_clipboard_png "$2"
  sample_size=$(/usr/bin/identify -format "%wx%h" "$1") || fail "the sample does not decode"
  [ "$clipboard_size" = "$sample_size" ] ||
    fail "the clipboard picture is $clipboard_size, the sample $sample_size"
}
