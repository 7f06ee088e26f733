#!/usr/bin/env bash
# The leak check sees our own leaks: a window or a buffer that a handler makes and forgets, while
# Qt dispatches the event that runs it, fails the test program at exit; a handler that leaks
# nothing passes, with the project's suppressions of Qt's own one-time allocations in force.
# Usage: leak_test.sh FIXTURE   (the program built from leakfixture.cpp, with the sanitizers)
set -uo pipefail
fixture=$1
failures=0

run() {
  "$fixture" --gtest_filter="$1" >"$output" 2>&1
}
output=$(mktemp)
trap 'rm -f "$output"' EXIT

for leaking in Leak.AWindowMadeInAHandler Leak.ABufferMadeInAHandler; do
  if run "$leaking"; then
    echo "FAIL: $leaking passed: the leak check did not see the handler's leak"
    failures=$((failures + 1))
  elif ! grep -q "LeakSanitizer: detected memory leaks" "$output"; then
    echo "FAIL: $leaking failed, but not by the leak check:"
    cat "$output"
    failures=$((failures + 1))
  fi
done
if ! run Leak.Nothing; then
  echo "FAIL: a handler that leaks nothing fails the leak check:"
  cat "$output"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo PASS
