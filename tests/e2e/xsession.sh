# Shell helpers for the whole-program tests, sourced by each test script. Each script runs in a
# world of its own (tests/support/world.sh): its own X server, network (port 11342 is its own),
# /tmp, home and settings folders, and a link to the program whose cache folder starts empty, so
# the cache-folder helpers below find nothing to set aside.
# The script sets `log` (the program's output file) before calling fail or start_program,
# `server_log` when it runs an image server, and `work` (its temporary folder) and `images` (the
# gallery's cache folder) before using the cache-folder helpers. start_program sets `pid` and
# `main` (MainWindow's id), open_tile sets `opened` (the id of the window a tile opened). X and Y
# are the client-area origin of the window last measured with measure_window.

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${log:-}" ] && [ -f "$log" ]; then
    echo "--- program output ---" >&2
    cat "$log" >&2
  fi
  if [ -n "${server_log:-}" ] && [ -f "$server_log" ]; then
    echo "--- server output ---" >&2
    cat "$server_log" >&2
  fi
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# Waits (at most 15 s) until a visible window has exactly this caption; prints its id.
wait_for_window() {
  local id
  for _ in $(seq 150); do
    if id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Waits (at most 15 s) until no visible window has this caption.
wait_until_gone() {
  for _ in $(seq 150); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# Waits (at most 15 s) until the window id (or a window inside it) has the keyboard focus.
wait_for_focus() {
  for _ in $(seq 150); do
    [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$1" ] && return 0
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Sets X, Y, WIDTH and HEIGHT to the client area of a window id.
measure_window() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
}

# Presses and releases the left button at a place of the last measured client area.
click_at() {
  xdotool mousemove $((X + $1)) $((Y + $2))
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.2
}

# launch_program COMMAND [ARG...]: runs the program's command line in the background with its
# output in `log` and sets `pid`. A wrapper that ends in exec (env, ip netns exec) keeps `pid`
# the program's own id.
launch_program() {
  launched=("$@")
  # On a busy machine the new X server may not answer at once: wait (at most 5 s) until it does.
  for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
  done
  "$@" >"$log" 2>&1 &
  pid=$!
}

# wait_for_main MESSAGE: waits (at most 15 s) for MainWindow ("Zanvik1.2"), sets `main` to its
# id and X, Y, WIDTH and HEIGHT to its client area. Fails with MESSAGE when it does not show.
# A program that ended because it could not reach the X server (the test's environment, not the
# program, failed) is started once more with the same command line.
wait_for_main() {
  if ! main=$(wait_for_main_window); then
    if kill -0 "$pid" 2>/dev/null || ! grep -q "could not connect to display" "$log"; then
      fail "$1"
    fi
    echo "the program could not reach the X server; starting it once more" >&2
    wait "$pid" 2>/dev/null
    launch_program "${launched[@]}"
    main=$(wait_for_main_window) || fail "$1"
  fi
  measure_window "$main"
}

# Waits (at most 15 s) until MainWindow shows, and prints its id; gives up at once when the
# program (`pid`) has ended.
wait_for_main_window() {
  local id
  for _ in $(seq 150); do
    if id=$(xdotool search --onlyvisible --name "^Zanvik1.2\$" 2>/dev/null | head -1) &&
      [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# start_program COMMAND [ARG...]: launch_program, then wait_for_main: sets `pid`, `main` and
# MainWindow's client area; fails when MainWindow does not show.
start_program() {
  launch_program "$@"
  wait_for_main "no window titled Zanvik1.2 appeared"
}

# open_tile TILE CAPTION MESSAGE: clicks tile TILE (1 to 4) of MainWindow (`main`), waits (at
# most 15 s) for a visible window titled CAPTION, sets `opened` to its id and X, Y, WIDTH and
# HEIGHT to its client area. Fails with MESSAGE when no such window shows. The tiles' client
# rectangles: 1, the designer, (8, 40); 3, the gallery, (112, 40); 2, About, (216, 40); each
# 100 × 120; 4, share, (320, 40), 104 × 120. Each is clicked at its centre; tiles 1 to 3 open on
# the release of the button, tile 4 as it goes down.
open_tile() {
  measure_window "$main"
  case $1 in
    1) click_at 58 100 ;;
    2) click_at 266 100 ;;
    3) click_at 162 100 ;;
    4) click_at 372 100 ;;
    *) fail "there is no tile $1" ;;
  esac
  opened=$(wait_for_window "$2") || fail "$3"
  measure_window "$opened"
}

# read_clipboard_png FILE: reads the clipboard as image/png (xclip) into FILE and sets
# `clipboard_size` to its WIDTHxHEIGHT. Fails when the clipboard is empty, offers no PNG, or the
# PNG does not decode.
read_clipboard_png() {
  local targets
  targets=$(xclip -selection clipboard -t TARGETS -o 2>/dev/null) || fail "the clipboard is empty"
  grep -qx "image/png" <<<"$targets" || fail "the clipboard offers no image/png: $targets"
  xclip -selection clipboard -t image/png -o >"$1" || fail "xclip could not read the PNG"
  # shellcheck disable=SC2034 # for the caller
  clipboard_size=$(/usr/bin/identify -format "%wx%h" "$1") || fail "the clipboard PNG does not decode"
}

# stop_started: for the EXIT trap. Kills the program (`pid`) and the image server (`server_pid`)
# where they are set and still run, waits for them, and empties both.
# scratch_work: a scratch folder `work` for the test, with `log` and `server_log` in it; when
# the script exits, whatever start_program and start_image_server started is stopped and the
# folder removed.
scratch_work() {
  work=$(mktemp -d)
  log=$work/program.log
  server_log=$work/server.log
  pid=""
  server_pid=""
  trap 'stop_started; rm -rf "$work"' EXIT
}

stop_started() {
  local each
  for each in "${pid:-}" "${server_pid:-}"; do
    [ -n "$each" ] || continue
    kill "$each" 2>/dev/null
    wait "$each" 2>/dev/null
  done
  pid=""
  server_pid=""
}

# True when something accepts connections on 127.0.0.1 at the given port (default 11342, the
# port compiled into the program).
listening() {
  (exec 3<>"/dev/tcp/127.0.0.1/${1:-11342}") 2>/dev/null
}

# Gives a window the keyboard focus and presses Esc in it.
press_escape() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key Escape
}

# Presses Esc on MainWindow (its window id) and checks that the program, started as `pid`, then
# ends with exit code 0.
end_program_with_escape() {
  press_escape "$1"
  for _ in $(seq 150); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "Esc on MainWindow did not end the program"
  wait "$pid"
  local code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "the program ended with exit code $code, not 0"
}

# Starts the image server (program $1) on 127.0.0.1:11342, the port compiled into the program,
# with data folder $2 and any further flags, logging to `server_log`; sets `server_pid`. Exits
# 77 (skipped) when another program holds that port; fails when the server does not come up.
start_image_server() {
  local server=$1 data=$2
  shift 2
  if listening; then
    echo "SKIP: something already listens on 127.0.0.1:11342, the port the program connects to"
    exit 77
  fi
  mkdir -p "$data"
  ASAN_OPTIONS=detect_leaks=0 "$server" --address 127.0.0.1 --port 11342 --data "$data" "$@" \
    >"$server_log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    listening && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  listening && return 0
  if grep -q "cannot listen" "$server_log"; then
    echo "SKIP: 127.0.0.1:11342 is taken by another program: $(cat "$server_log")"
    exit 77
  fi
  fail "the image server did not start listening on 11342"
}

# --- the gallery's cache folder: `images`, set by the script to "images" beside the program ---

# make_cache_folder: makes `images` when it is missing and then sets `made_images`, so that
# remove_made_cache_folder takes it away again.
make_cache_folder() {
  made_images=""
  if [ ! -d "$images" ]; then
    mkdir "$images" && made_images=1
  fi
}

# remove_made_cache_folder: removes `images` when make_cache_folder made it and it is empty.
remove_made_cache_folder() {
  if [ -n "${made_images:-}" ]; then
    rmdir "$images" 2>/dev/null
  fi
}

# set_cache_aside: makes the cache folder (make_cache_folder) and moves every cached picture in
# it to $work/kept, so that the run starts with no cache hit; put_cache_back undoes it.
set_cache_aside() {
  mkdir -p "$work/kept"
  make_cache_folder
  find "$images" -maxdepth 1 -type f -name '*.jpg' -exec mv -t "$work/kept" {} +
}

# put_cache_back: for the EXIT trap, after the program has ended. When set_cache_aside ran,
# deletes the pictures cached during the run, moves those it put aside back, and removes the
# folder when make_cache_folder made it; otherwise leaves the folder as it is.
put_cache_back() {
  [ -d "$work/kept" ] && [ -d "$images" ] || return 0
  find "$images" -maxdepth 1 -type f -name '*.jpg' -delete
  find "$work/kept" -maxdepth 1 -type f -exec mv -t "$images" {} +
  remove_made_cache_folder
}
