#!/usr/bin/env bash
# Cross-builds the Windows program's libraries for x86_64-w64-mingw32 as static libraries:
# libjpeg-turbo, libpng (over zlib from libz-mingw-w64-dev) and giflib from Debian 12's source
# packages (apt-get source, at exactly the versions in deps.versions), and GoogleTest from the
# googletest package's /usr/src/googletest. Nothing comes from anywhere but Debian's archive.
#
# They go into a folder of this machine's cache named after those versions,
#   ${ZANVIK_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/zanvik/windows-deps}/<versions>,
# with headers, static libraries, pkg-config files and GoogleTest's CMake package, where
# cmake/toolchains/mingw-w64-x86_64.cmake looks. They are built once: a later run that finds the
# folder complete does nothing. A run killed at any moment leaves no half-filled folder (the
# libraries are staged and moved in whole), and two runs at once build it once.
#
# Usage: build-deps.sh [--print-prefix]
# Needs what scripts/install-deps.sh installs (the MinGW-w64 compilers, nasm, dpkg-dev,
# googletest). Adds a deb-src line for the machine's own Debian archive when apt has none (as
# root, or through sudo).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
checkout=$(cd "$here/../.." && pwd)
toolchain=$checkout/cmake/toolchains/mingw-w64-x86_64.cmake

declare -A pinned
folder=""
while IFS='=' read -r key value; do
  [[ $key =~ ^[A-Z0-9_]+$ ]] || continue
  pinned[$key]=$value
  key=${key,,}
  folder+="${key}-${value#*:}_"
done <"$here/deps.versions"
folder=${folder%_}
root=${ZANVIK_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/zanvik/windows-deps}
prefix=$root/$folder

if [ "${1:-}" = --print-prefix ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/.complete" ]; then
  echo "windows deps: reusing $prefix"
  exit 0
fi

fail() {
  echo "build-deps.sh: $*" >&2
  exit 1
}

for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix nasm cmake ninja \
  dpkg-source dpkg-parsechangelog flock; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
[ -f /usr/x86_64-w64-mingw32/lib/libz.a ] ||
  fail "zlib for MinGW-w64 is missing (libz-mingw-w64-dev; scripts/install-deps.sh installs it)"
[ -f /usr/src/googletest/CMakeLists.txt ] ||
  fail "GoogleTest's sources are missing (googletest; scripts/install-deps.sh installs it)"
googletest=$(dpkg-query -W -f='${Version}' googletest)
[ "$googletest" = "${pinned[GOOGLETEST]}" ] ||
  fail "googletest is $googletest here, not ${pinned[GOOGLETEST]} as deps.versions pins"

mkdir -p "$root"
exec 9>"$root/.lock"
echo "windows deps: waiting for any other build of them to end" >&2
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "windows deps: reusing $prefix (another run built it)"
  exit 0
fi
# What a killed run left: its scratch folder.
rm -rf "$root"/.build.*
started=$(date +%s)
work=$(mktemp -d "$root/.build.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/stage

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

has_source_lines() { apt-cache showsrc libjpeg-turbo 2>/dev/null | grep -q '^Package:'; }

# add_source_lines: a deb-src line for each Debian archive that apt installs from, in a file of
# our own; then apt-get update.
add_source_lines() {
  local list=/etc/apt/sources.list.d/zanvik-deb-src.sources lines=""
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [ "$file" != "$list" ] || continue
    # Each stanza that installs binaries from a Debian archive, once more for its sources.
    lines+=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|$|\n)/ && /(^|\n)URIs:[^\n]*debian/ &&
      !/(^|\n)Types:[^\n]*deb-src/ {
        sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$file")
    lines+=$'\n'
  done
  local one_line=""
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    one_line+=$(sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*debian.*\)$/deb-src \1/p' "$file")
    one_line+=$'\n'
  done
  if [ -z "${lines//[[:space:]]/}" ] && [ -z "${one_line//[[:space:]]/}" ]; then
    fail "apt has no deb line for a Debian archive to add a deb-src line for"
  fi
  echo "windows deps: adding deb-src lines for the machine's Debian archive" >&2
  if [ -n "${lines//[[:space:]]/}" ]; then
    printf '%s\n' "$lines" | "${sudo_cmd[@]}" tee "$list" >/dev/null
  fi
  if [ -n "${one_line//[[:space:]]/}" ]; then
    printf '%s\n' "$one_line" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/zanvik-deb-src.list \
      >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get update -qq
}

# fetch PACKAGE KEY: unpacks Debian's source package PACKAGE at the version pinned as KEY (with
# Debian's patches applied) into $work/src and prints its folder; fails when the archive does
# not offer that version or the unpacked changelog names another.
fetch() {
  local package=$1 version=${pinned[$2]} folder found
  mkdir -p "$work/src/$package"
  if ! (cd "$work/src/$package" && apt-get source -qq "$package=$version" >&2); then
    fail "apt-get source $package=$version failed (above). The archive offers:" \
      "$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | tr '\n' ' ')." \
      "Pin another version in deps.versions only together with a check of the build."
  fi
  folder=$(find "$work/src/$package" -mindepth 1 -maxdepth 1 -type d | head -1)
  found=$(dpkg-parsechangelog -l "$folder/debian/changelog" -S Version)
  [ "$found" = "$version" ] || fail "$package unpacked as version $found, not the pinned $version"
  echo "$folder"
}

# configure_and_install SOURCE NAME [CMAKE OPTION...]: a static Release build with the project's
# toolchain, installed into the stage.
configure_and_install() {
  local source=$1 name=$2
  shift 2
  nice cmake -S "$source" -B "$work/build/$name" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZANVIK_WINDOWS_DEPS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name-configure.log" 2>&1 ||
    { cat "$work/$name-configure.log" >&2; fail "$name: configuration failed"; }
  nice cmake --build "$work/build/$name" -j 2 >"$work/$name-build.log" 2>&1 ||
    { tail -50 "$work/$name-build.log" >&2; fail "$name: build failed"; }
  DESTDIR=$stage cmake --install "$work/build/$name" >/dev/null
}

has_source_lines || add_source_lines
has_source_lines || fail "apt still offers no source packages after adding deb-src lines"

echo "windows deps: libjpeg-turbo ${pinned[LIBJPEG_TURBO]}" >&2
jpeg=$(fetch libjpeg-turbo LIBJPEG_TURBO)
configure_and_install "$jpeg" libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON -DWITH_JPEG8=OFF

echo "windows deps: libpng ${pinned[LIBPNG1_6]}" >&2
png=$(fetch libpng1.6 LIBPNG1_6)
configure_and_install "$png" libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_EXECUTABLES=ON

echo "windows deps: giflib ${pinned[GIFLIB]}" >&2
gif=$(fetch giflib GIFLIB)
# giflib builds with a plain Makefile: its library's C files, as that Makefile lists them.
gif_sources=$(sed -e ':join' -e '/\\$/{N; s/\\\n//; b join' -e '}' "$gif/Makefile" |
  sed -n 's/^SOURCES *= *//p')
[ -n "$gif_sources" ] || fail "giflib's Makefile lists no SOURCES"
mkdir -p "$work/build/giflib" "$stage$prefix/lib" "$stage$prefix/include"
for source in $gif_sources; do
  nice x86_64-w64-mingw32-gcc-posix -O2 -std=gnu99 -Wall -c "$gif/$source" \
    -o "$work/build/giflib/${source%.c}.o" || fail "giflib: $source does not compile"
done
x86_64-w64-mingw32-gcc-ar-posix rcs "$stage$prefix/lib/libgif.a" "$work"/build/giflib/*.o
cp "$gif/gif_lib.h" "$stage$prefix/include/"

echo "windows deps: GoogleTest $googletest" >&2
configure_and_install /usr/src/googletest googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

for file in include/jpeglib.h include/png.h include/gif_lib.h include/gtest/gtest.h \
  lib/libjpeg.a lib/libpng16.a lib/libgif.a lib/libgtest.a lib/libgmock.a \
  lib/pkgconfig/libjpeg.pc lib/pkgconfig/libpng16.pc lib/cmake/GTest/GTestConfig.cmake; do
  [ -f "$stage$prefix/$file" ] || fail "the build installed no $file"
done
seconds=$(($(date +%s) - started))
printf 'built %s in %d s\n' "$(date -u +%FT%TZ)" "$seconds" >"$stage$prefix/.complete"
mkdir -p "$(dirname "$prefix")"
mv "$stage$prefix" "$prefix"
echo "windows deps: built in $seconds s into $prefix"
