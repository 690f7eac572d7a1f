#!/usr/bin/env bash
# Builds and runs all tests twice: a normal build (with the benchmarks compiled, not run) and a
# build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --tests
jobs=$(nproc)

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DPLOTWICK_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build/test -j"$jobs"
ctest --test-dir build/test --output-on-failure -j"$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DPLOTWICK_SANITIZE=ON -DPLOTWICK_WARNINGS_AS_ERRORS=ON \
  -DPLOTWICK_BUILD_BENCHMARKS=OFF -DPLOTWICK_BUILD_EXAMPLES=OFF >/dev/null
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/scripts/lsan-suppressions.txt":print_suppressions=0 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

# Thread tests under ThreadSanitizer: a build of the library and those test programs only.
# Not with -Werror: the builds above hold the warnings to account, and GCC's flow analysis under
# -fsanitize=thread warns falsely of uninitialised members.
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLOTWICK_SANITIZE_THREAD=ON \
  -DPLOTWICK_WARNINGS_AS_ERRORS=OFF -DPLOTWICK_BUILD_BENCHMARKS=OFF -DPLOTWICK_BUILD_EXAMPLES=OFF >/dev/null
cmake --build build/tsan -j"$jobs" --target plotwick_threads_tests plotwick_server_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan-suppressions.txt" \
  build/tsan/tests/plotwick_threads_tests
# The server's connection loops share its render queue and workers.
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan-suppressions.txt" \
  build/tsan/tests/plotwick_server_tests

# Each fuzz target for a minute, side by side (built with clang in build/fuzz).
scripts/fuzz.sh 60
