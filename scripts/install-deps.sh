#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Zanvik need.
# Runs unattended as root, or as a normal user through sudo. Installs only what is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config ccache
  # Debian packages: dpkg-shlibdeps finds the libraries each program needs
  dpkg-dev desktop-file-utils
  # libraries
  qt6-base-dev libqt6svg6 libjpeg62-turbo-dev libturbojpeg0-dev libpng-dev zlib1g-dev libgif-dev
  libasio-dev libsqlite3-dev
  libpq-dev postgresql haproxy
  # the vanished-database test: a network namespace of its own and a rule that drops packets
  iproute2 nftables
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool xclip x11-utils imagemagick
  # whole-program tests with a desktop's helpers: a window manager, and a clipboard manager that
  # keeps what a program hands over when it exits (xfsettingsd, on a session bus of its own)
  openbox xfce4-settings dbus-daemon
  # the package tests: Debian's package checker
  lintian
  # fonts: Chinese text must never show as boxes
  fonts-wqy-microhei fonts-arphic-gkai00mp fonts-dejavu-core
  fonts-comic-neue # stands in for "Comic Sans MS", the About window's credit line
  # server benchmark peers
  redis-server redis-tools nginx-light curl procps python3
  # the number tests run under a user locale with a decimal comma
  locales
  # the Windows build (scripts/windows/build-deps.sh, the windows preset): the MinGW-w64 cross
  # compilers, zlib for them, nasm for libjpeg-turbo's SIMD code, GoogleTest's sources, NSIS
  # for the installer, Wine to run the tests, and the font of Wine's Chinese text
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev nasm googletest
  nsis wine wine64 fonts-wqy-zenhei
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The comma locale of the number tests, and the Chinese locale under which Wine's ANSI code page
# is 936 (the Windows tests), generated when missing.
generate=""
for wanted in de_DE zh_CN; do
  if ! locale -a 2>/dev/null | grep -qix "$wanted\.utf-\?8"; then
    "${sudo_cmd[@]}" sed -i "s/^# *\($wanted\.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$wanted\.UTF-8 UTF-8" /etc/locale.gen ||
      echo "$wanted.UTF-8 UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    generate=1
  fi
done
[ -z "$generate" ] || "${sudo_cmd[@]}" locale-gen
