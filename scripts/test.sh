#!/usr/bin/env bash
# Installs what is missing, then builds and tests twice:
#  1. the debug preset (clang, ASan+UBSan, warnings as errors, fuzzers): every test, unit,
#     widget (offscreen), whole-program (Xvfb), server and bounded fuzzing;
#  2. the release preset (gcc, no sanitizers), the build users run: the same tests but the
#     fuzzers, and the Debian packages (made, checked, unpacked into a scratch root and started).
# Each test has a time limit of seconds, so a hung test fails instead of stalling the run.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# ccache, when installed, keeps compiled objects across builds and clones: paths below the
# checkout are hashed relative to it, so another clone of the same sources hits the same entries.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
fi

for preset in debug release; do
  echo "=== $preset: configure, build, test"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
