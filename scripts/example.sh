#!/usr/bin/env bash
# Builds the library and runs the bundled example, which prints a chart's XAML.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release \
  -DPLOTWICK_BUILD_TESTS=OFF -DPLOTWICK_BUILD_BENCHMARKS=OFF -DPLOTWICK_BUILD_EXAMPLES=ON >/dev/null
cmake --build build/release --target hello_markup -j"$(nproc)"
build/release/examples/hello_markup
