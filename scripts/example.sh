#!/usr/bin/env bash
# Builds the library and runs the bundled example, which prints a chart's XAML on standard
# output; what the build says goes to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh >&2
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release \
  -DPLOTWICK_BUILD_TESTS=OFF -DPLOTWICK_BUILD_BENCHMARKS=OFF -DPLOTWICK_BUILD_EXAMPLES=ON >/dev/null
cmake --build build/release --target pie_chart -j"$(nproc)" >&2
build/release/examples/pie_chart
