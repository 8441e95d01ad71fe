#!/usr/bin/env bash
# Builds and runs every test on a fresh machine: installs the packages, runs each fuzz
# target briefly under the sanitizers, then builds with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the whole CTest suite.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
# Paths relative to the checkout in ccache's keys, so that another clone reuses the objects.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

bash "$root/scripts/setup.sh"

# Fuzz smoke run: clang with libFuzzer, a few seconds per target.
fuzz_build="$root/build/fuzz"
cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKX_FUZZ=ON -DKX_BUILD_TESTS=OFF -DKX_BUILD_BENCH=OFF -DKX_BUILD_QT=OFF >/dev/null
cmake --build "$fuzz_build" -j "$jobs"
for target in "$fuzz_build"/fuzz/*_fuzz; do
  name=$(basename "$target")
  seeds="$root/fuzz/corpus/${name%_fuzz}"
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds/." "$work/"
  echo "fuzz: $name"
  "$target" -max_total_time="${KX_FUZZ_SECONDS:-10}" -print_final_stats=0 "$work" 2>"$work.log" \
    || { cat "$work.log"; rm -rf "$work" "$work.log"; exit 1; }
  rm -rf "$work" "$work.log"
done

# Unit, integration and benchmark smoke tests under the sanitizers.
build="$root/build/asan"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs"
