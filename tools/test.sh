#!/usr/bin/env bash
# Builds the project twice (Release, then Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite in each build.
# The builds have folders of their own, build/test-release and
# build/test-sanitize: no other build's folder or cache is touched. Each
# library folder and each test program is compiled as one source
# (VALMIRA_UNITY_LIBRARY, VALMIRA_UNITY_TESTS), and GoogleTest is required
# (VALMIRA_TESTS=ON: without it the configure step fails and says so). Each
# test program is one CTest entry, so its tests run in one process; the
# GoogleTest totals of the build follow, with the name of every failed test
# and of every entry that left no report (a crash). A failure ends the run
# after its build's totals.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# The totals of the GoogleTest XML reports of a build, the failed tests, and
# the CTest entries (all but the examples) that left no report.
totals() {
  local variant=$1 dir=$2 results=$2/tests/results missing="" entry
  while read -r entry; do
    [ "$entry" = examples ] || [ -e "$results/$entry.xml" ] || missing="$missing $entry"
  done < <(ctest --test-dir "$dir" -N | sed -n 's/^ *Test *#[0-9]*: //p')
  shopt -s nullglob
  local reports=("$results"/*.xml)
  shopt -u nullglob
  if [ ${#reports[@]} -eq 0 ]; then
    echo "== $variant: no GoogleTest reports in $results; none from:$missing"
    return
  fi
  awk -v variant="$variant" -v programs="${#reports[@]}" -v missing="$missing" '
    function value(name,   m) {
      return match($0, " " name "=\"[0-9]+\"") ? substr($0, RSTART + length(name) + 3, RLENGTH - length(name) - 4) + 0 : 0
    }
    /<testsuite / { tests += value("tests"); failed += value("failures"); skipped += value("skipped");
                    disabled += value("disabled") }
    /<testcase / { match($0, / name="[^"]*"/); test = substr($0, RSTART + 7, RLENGTH - 8)
                   match($0, / classname="[^"]*"/); test = substr($0, RSTART + 12, RLENGTH - 13) "." test }
    /<failure / { if (!(test in named)) { named[test] = 1; names = names "\n   failed: " test } }
    END {
      run = tests - disabled
      printf "== %s: %d tests run (%d reports)%s\n", variant, run, programs, names
      if (missing != "") printf "   no report (the program ended before its tests did):%s\n", missing
      printf "%s: %d passed, %d failed, %d skipped\n", variant, run - failed - skipped, failed, skipped
    }' "${reports[@]}"
}

status=0
for variant in release sanitize; do
  dir=build/test-$variant
  if [ "$variant" = sanitize ]; then flags=-DVALMIRA_SANITIZE=ON; else flags=; fi
  echo "== $variant build"
  cmake -S . -B "$dir" $flags -DVALMIRA_TESTS=ON -DVALMIRA_BENCH=OFF -DVALMIRA_UNITY_LIBRARY=ON \
    -DVALMIRA_UNITY_TESTS=ON >/dev/null
  cmake --build "$dir" -j "$jobs"
  rm -rf "$dir/tests/results"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure || status=$?
  totals "$variant" "$dir"
  [ "$status" -eq 0 ] || exit "$status"
done
