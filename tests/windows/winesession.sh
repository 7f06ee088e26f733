# Shell helpers for the whole-program tests of the Windows build, sourced by each test script
# after tests/e2e/xsession.sh (whose X helpers they use: wait_for_window, measure_window,
# click_at, launch_program, fail...). Each script runs in a world of its own
# (tests/support/world.sh --x): its own Xvfb, network, /tmp and process namespace, so every
# Wine process, its wineserver included, ends with the world.
#
# The script sets `output` (its output folder, where screenshots go) and calls wine_session
# first. It needs ZANVIK_WINEPREFIX (the test run's prefix, made by the fixture wine_prefix)
# and ZANVIK_WINE (tests/windows/wine.sh) in its environment, as CTest gives them.

# wine_session: the world's own Wine: a prefix of its own on the world's /tmp, layered over the
# test run's prefix (overlayfs: nothing copied, the run's prefix never written; a copy where the
# kernel refuses the overlay), Wine's messages off, and the Chinese locale under which Wine's
# ANSI code page is 936. Stops the world's wineserver when the script exits.
wine_session() {
  [ -f "${ZANVIK_WINEPREFIX:-}/.zanvik-ready" ] ||
    fail "no test-run Wine prefix at '${ZANVIK_WINEPREFIX:-}' (the fixture wine_prefix makes it)"
  locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8' ||
    fail "the locale zh_CN.UTF-8 is not generated (scripts/install-deps.sh generates it)"
  local layers=/tmp/wine-layers
  mkdir -p "$layers/upper" "$layers/work" /tmp/wine-prefix
  if mount -t overlay overlay -o "lowerdir=$ZANVIK_WINEPREFIX,upperdir=$layers/upper,workdir=$layers/work" \
    /tmp/wine-prefix 2>/dev/null; then
    echo "Wine prefix: layered over $ZANVIK_WINEPREFIX"
  else
    cp -a "$ZANVIK_WINEPREFIX/." /tmp/wine-prefix/ || fail "cannot copy the Wine prefix"
    echo "Wine prefix: a copy of $ZANVIK_WINEPREFIX (no overlay here)"
  fi
  export WINEPREFIX=/tmp/wine-prefix WINEDEBUG=-all LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  # Every screenshot and log in the output folder is this run's.
  mkdir -p "${output:?the script names no output folder}"
  find "$output" -mindepth 1 -delete
  trap 'stop_started; wineserver -k 2>/dev/null' EXIT
}

# give_focus WINDOW: gives a Windows program's window the X keyboard focus, so that the keys
# xdotool presses reach it wherever the pointer is. Wine sets no X focus for the windows it
# shows without a window manager; within the program, Windows' own focus decides which control
# takes the keys.
give_focus() {
  xdotool windowfocus --sync "$1" 2>/dev/null || fail "window $1 cannot take the keyboard focus"
}

# start_exe PROGRAM.exe [ARG...]: starts a Windows program under Wine in the background, its
# output in `log`; sets `pid`.
start_exe() {
  launch_program "$ZANVIK_WINE" "$@"
}

# screenshot NAME: the whole screen as $output/NAME.png.
screenshot() {
  import -display "$DISPLAY" -window root "$output/$1.png" 2>/dev/null ||
    fail "no screenshot $1 could be taken"
}

# wait_for_output TEXT: waits (at most 15 s) until the program's output (`log`) has a line
# TEXT (a Windows program's lines end in CR LF).
wait_for_output() {
  for _ in $(seq 150); do
    tr -d '\r' <"$log" 2>/dev/null | grep -qxF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# clipboard_out TARGET: the X clipboard's content as TARGET (xclip) on standard output. Each
# request is bounded to 5 s and made at most 3 times: Wine's clipboard service has been seen to
# leave a request for image/bmp unanswered until the next request came (the retry is logged).
clipboard_out() {
  local attempt
  for attempt in 1 2 3; do
    if timeout 5 xclip -selection clipboard -t "$1" -o 2>/dev/null; then
      [ "$attempt" = 1 ] || echo "the clipboard answered $1 only on attempt $attempt" >&2
      return 0
    fi
  done
  return 1
}

# read_clipboard_bmp FILE: reads the X clipboard as image/bmp (xclip) into FILE and sets
# `clipboard_size` to its WIDTHxHEIGHT. Fails when the clipboard offers no image/bmp or it
# does not decode.
read_clipboard_bmp() {
  local targets
  targets=$(clipboard_out TARGETS) || fail "the clipboard is empty"
  grep -qx "image/bmp" <<<"$targets" || fail "the clipboard offers no image/bmp: $targets"
  clipboard_out image/bmp >"$1" || fail "xclip could not read the bitmap"
  # shellcheck disable=SC2034 # for the caller
  clipboard_size=$(/usr/bin/identify -format "%wx%h" "$1") || fail "the clipboard bitmap does not decode"
}

# pixel_at FILE X Y: the colour of one pixel of a picture file, as "R,G,B" (0-255).
pixel_at() {
  /usr/bin/convert "$1" -crop "1x1+$2+$3" -depth 8 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}

# grab_client FILE LEFT TOP WIDTH HEIGHT: the screen's pixels of a rectangle of the client area
# last measured (measure_window) into FILE.
grab_client() {
  /usr/bin/import -silent -window root -crop "$4x$5+$((X + $2))+$((Y + $3))" +repage "$1" ||
    fail "no grab of the client area could be taken"
}

# count_differing A B: sets `differing` to the number of pixels in which two pictures differ.
# Fails when compare cannot compare them (exit code 2, or no count printed), so that a broken
# comparison never reads as "they differ".
count_differing() {
  local out code
  out=$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1)
  code=$?
  differing=${out%% *}
  [ "$code" -le 1 ] && [[ $differing =~ ^[0-9]+$ ]] || fail "compare could not compare $1 and $2: $out"
}

# wait_for_clipboard_target TARGET: waits (at most 15 s) until the X clipboard offers TARGET.
wait_for_clipboard_target() {
  for _ in $(seq 150); do
    timeout 1 xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qxF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# take_clipboard: makes xclip the clipboard's owner, with a line of text and no picture, so that
# a picture offered afterwards was put there anew. Gives up after 5 s.
take_clipboard() {
  # xclip serves the text from the background until another program takes the clipboard.
  echo "not a picture" | xclip -selection clipboard -i >/dev/null 2>&1 ||
    fail "xclip could not take the clipboard"
  for _ in $(seq 50); do
    timeout 1 xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/bmp || return 0
    sleep 0.1
  done
  fail "the clipboard still offers a picture after xclip took it"
}

# stop_image_server: stops the image server that start_image_server (xsession.sh) started
# (SIGTERM, a clean shutdown) and waits until it has ended and its port is closed (at most 15 s).
stop_image_server() {
  [ -n "${server_pid:-}" ] || fail "no image server runs"
  kill "$server_pid" 2>/dev/null
  for _ in $(seq 150); do
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$server_pid" 2>/dev/null && fail "the image server did not end on SIGTERM"
  wait "$server_pid" 2>/dev/null
  server_pid=""
  listening && fail "something still listens on 127.0.0.1:11342 after the server ended"
  return 0
}


# end_with_escape WINDOW: presses Esc in the window and checks that the program (`pid`) then
# ends with exit code 0 (at most 15 s).
end_with_escape() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --window "$1" Escape
  for _ in $(seq 150); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "Esc did not end the program"
  wait "$pid"
  local code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "the program ended with exit code $code, not 0"
}
