#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the formatting check, a release build
# with assertions and -Werror, the unit and end-to-end tests again under AddressSanitizer and
# UBSan, the concurrency test under ThreadSanitizer, a bounded libFuzzer pass over state
# chunks, and the Windows cross build with its tests under wine (scripts/test-windows.sh).
#   scripts/test.sh --quick   release build and ctest only, for the edit-compile-test loop
#   FERROWIND_SKIP_WINDOWS=1  leaves out the Windows stage in local runs; CI runs it
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
[ "${1:-}" = "--quick" ] && quick=true

bash scripts/setup.sh

echo "== formatting"
bash scripts/format.sh --check

jobs=$(nproc)

configure() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g1" -DCMAKE_C_FLAGS_RELEASE="-O2" "$@" >/dev/null
}

echo "== release build (assertions on)"
configure build -DFERROWIND_WERROR=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")
$quick && exit 0

if [ "${FERROWIND_SKIP_WINDOWS:-0}" = 1 ]; then
  echo "== Windows stage skipped (FERROWIND_SKIP_WINDOWS=1)"
else
  echo "== Windows: cross build, tests under wine, render against the Linux one"
  bash scripts/test-windows.sh
fi

echo "== address and undefined-behaviour sanitizer build"
configure build-asan -DFERROWIND_SANITIZE=address,undefined -DFERROWIND_BENCH=OFF
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

echo "== thread sanitizer: state and preset loads against a running audio thread"
configure build-tsan -DFERROWIND_SANITIZE=thread -DFERROWIND_BENCH=OFF
cmake --build build-tsan -j "$jobs" --target ferrowind_concurrency_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  build-tsan/tests/concurrency/ferrowind_concurrency_tests

echo "== libFuzzer: arbitrary state chunks"
configure build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DFERROWIND_SANITIZE=address,undefined,fuzzer-no-link -DFERROWIND_FUZZ=ON \
  -DFERROWIND_TESTS=ON -DFERROWIND_BENCH=OFF
cmake --build build-fuzz -j "$jobs" --target ferrowind_state_fuzzer
rm -rf build-fuzz/corpus && mkdir -p build-fuzz/corpus && cp tests/fuzz/seeds/* build-fuzz/corpus/
build-fuzz/tests/fuzz/ferrowind_state_fuzzer -runs=20000 -max_len=512 -seed=1 \
  build-fuzz/corpus > build-fuzz/fuzz.log 2>&1 || { tail -n 40 build-fuzz/fuzz.log; exit 1; }
tail -n 2 build-fuzz/fuzz.log

