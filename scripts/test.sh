#!/usr/bin/env bash
# Installs what is missing, then builds and tests three times:
#  1. the debug preset (clang, ASan+UBSan, warnings as errors, fuzzers): every test, unit,
#     widget (offscreen), whole-program (Xvfb, each in a world of its own), server and bounded
#     fuzzing;
#  2. the tsan preset (clang, ThreadSanitizer): the threaded units only;
#  3. the release preset (gcc, no sanitizers), the build users run: the same tests but the
#     fuzzers, and the Debian packages (made, checked, unpacked into a scratch root and started);
#  4. the windows preset (MinGW-w64, after the libraries are cross-built once per machine by
#     scripts/windows/build-deps.sh): the Windows programs and installer, their tests run under
#     Wine (the units, the Wine harness on Xvfb, the installer).
# Every test case has a time limit of its own, so a hung test fails instead of stalling the run.
# After each preset it prints how many tests passed, failed and were skipped, naming the skipped
# ones. Under CI (CI=true) a skip fails, unless the test declares why it may skip there.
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

# count_outcomes JUNIT: how many tests passed, failed and were skipped, and which were skipped.
count_outcomes() {
  python3 - "$1" <<'PY'
import sys
import xml.etree.ElementTree as ElementTree
cases = list(ElementTree.parse(sys.argv[1]).getroot().iter("testcase"))
skipped = [case.get("name") for case in cases if case.get("status") in ("notrun", "disabled")
           or case.find("skipped") is not None]
failed = [case.get("name") for case in cases if case.find("failure") is not None]
print(f"{len(cases) - len(skipped) - len(failed)} passed, {len(failed)} failed, "
      f"{len(skipped)} skipped, of {len(cases)} tests")
for name in skipped:
    print(f"  skipped: {name}")
PY
}

for preset in debug tsan release windows; do
  echo "=== $preset: configure, build, test"
  [ "$preset" != windows ] || scripts/windows/build-deps.sh
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  outcomes="$PWD/build/$preset/outcomes.xml"
  status=0
  ctest --preset "$preset" --output-junit "$outcomes" || status=$?
  echo "=== $preset: $(count_outcomes "$outcomes")"
  [ "$status" -eq 0 ] || exit "$status"
done
