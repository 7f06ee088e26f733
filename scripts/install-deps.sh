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

# The comma locale of the number tests, generated when it is missing.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen
fi
