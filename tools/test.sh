#!/usr/bin/env bash
# Builds the project twice (Release, then Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite in each build.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
for variant in release sanitize; do
  dir=build/$variant
  if [ "$variant" = sanitize ]; then flags=-DVALMIRA_SANITIZE=ON; else flags=; fi
  echo "== $variant build"
  cmake -S . -B "$dir" $flags -DVALMIRA_BENCH=OFF >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure
done
