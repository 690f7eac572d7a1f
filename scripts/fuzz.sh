#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them side by side for a given time.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   (default: 60 seconds, every target)
# Each target starts from its seeds in fuzz/corpus/<target>/ and keeps what it learns in
# build/fuzz/corpus/<target>/; a crash leaves its input in build/fuzz/findings/<target>/ and makes
# the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
build=${PLOTWICK_FUZZ_BUILD:-build/fuzz}
# The bounds of one input (seconds, under the sanitizers) and of a whole run's memory.
timeout=${PLOTWICK_FUZZ_TIMEOUT:-5}
rss_mb=${PLOTWICK_FUZZ_RSS_MB:-2048}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPLOTWICK_BUILD_FUZZERS=ON -DPLOTWICK_BUILD_TESTS=OFF -DPLOTWICK_BUILD_BENCHMARKS=OFF \
  -DPLOTWICK_BUILD_EXAMPLES=OFF -DPLOTWICK_WARNINGS_AS_ERRORS=ON >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null

dictionary() {
  case "$1" in
    xaml_round_trip|render) echo fuzz/dict/xaml.dict ;;
    document) echo fuzz/dict/document.dict ;;
    number_format) echo fuzz/dict/number_format.dict ;;
    path_data|point_list) echo fuzz/dict/geometry.dict ;;
    *) [ -f "fuzz/dict/$1.dict" ] && echo "fuzz/dict/$1.dict" ;;
  esac
}

# The fuzz targets check for leaks at exit; what the font libraries keep for the process is not one.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$build/findings/$target" "$build/logs"
  dict=$(dictionary "$target" || true)
  # Inputs up to 1 MiB, so that slow and large cases can be found, not only crashes: one input
  # that takes longer than -timeout seconds, or a run that grows past -rss_limit_mb, is a finding.
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss_mb" -max_len=1048576 \
    -print_final_stats=1 ${dict:+-dict="$dict"} -artifact_prefix="$build/findings/$target/" \
    "$build/corpus/$target" "fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${targets[$i]}: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/${targets[$i]}.log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "fuzz ${targets[$i]}: FINDING, see $build/logs/${targets[$i]}.log and $build/findings/${targets[$i]}/" >&2
    status=1
  fi
done
exit $status
