#!/usr/bin/env bash
# The exit codes by which CTest tells a case's outcome from the one test main: a pass 0, a
# failure 1, a skip 77 (shown as skipped), a skip under CI 1 unless the test declares why it may
# skip there, and a filter that names no case 1.
# Usage: outcome_test.sh FIXTURE   (the program built from outcomefixture.cpp)
set -uo pipefail
fixture=$1
failures=0

# expect CODE ENVIRONMENT... -- FILTER
expect() {
  local want=$1 filter
  shift
  local environment=()
  while [ "$1" != -- ]; do
    environment+=("$1")
    shift
  done
  filter=$2
  env -u CI -u ZANVIK_MAY_SKIP "${environment[@]}" "$fixture" --gtest_filter="$filter" \
    >/dev/null 2>&1
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $filter with ${environment[*]:-no CI}: exit code $got, want $want"
    failures=$((failures + 1))
  fi
}

expect 0 -- Outcome.Passes
expect 1 -- Outcome.Fails
expect 77 -- Outcome.Skips
expect 77 CI=false -- Outcome.Skips
expect 1 CI=true -- Outcome.Skips
expect 77 CI=true "ZANVIK_MAY_SKIP=no namespaces here" -- Outcome.Skips
expect 0 CI=true -- Outcome.Passes
expect 1 -- Outcome.Renamed
# Run whole (as a developer does), the failure decides; without it the pass does.
expect 1 -- "Outcome.*"
expect 0 CI=true -- "Outcome.Passes:Outcome.Skips"

[ "$failures" -eq 0 ] || exit 1
echo PASS
