#!/usr/bin/env bash
# Builds the libFuzzer targets of the picture path with clang into build-fuzz/ and runs each
# for a bounded time, side by side, seeded with the default picture and the small JPEG files
# in tests/fuzz/corpus. Fails on any crash, hang, leak, out-of-memory or undefined behaviour;
# the input that caused it is kept in build-fuzz/fuzz/<target>/findings/.
# FUZZ_SECONDS sets each target's time (default 25).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh >/dev/null
seconds=${FUZZ_SECONDS:-25}
build="build-fuzz"

echo "fuzz: configuring and building with clang into $build/"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DVENDRASIL_FUZZ=ON -DVENDRASIL_TESTS=OFF \
  -DVENDRASIL_BENCHMARKS=OFF -DVENDRASIL_WERROR=ON >/dev/null
cmake --build "$build" --target vendrasil_fuzzers -j"$(nproc)"

# Each target's folder: corpus/ (what its runs found, kept from run to run), seeds/ (made
# here), findings/ and run.log. The picture text seeds are the seed files spelled in
# upper-case digits, as the program embeds them; both targets also start from the default
# picture and read the hand-made seeds in the repo.
text_seeds="$build/fuzz/picture_text_fuzzer/seeds"
file_seeds="$build/fuzz/picture_file_fuzzer/seeds"
rm -rf "$text_seeds" "$file_seeds"
mkdir -p "$text_seeds" "$file_seeds"
for file in assets/picture.jpg tests/fuzz/corpus/picture_file/*.jpg; do
  od -An -v -tx1 "$file" | tr -d ' \n' | tr 'a-f' 'A-F' >"$text_seeds/$(basename "$file" .jpg).txt"
done
cp assets/picture.jpg "$file_seeds/"

# run_target NAME SEED_DIR...: corpus/ collects what the run finds; the seed directories are
# only read.
run_target() {
  local name=$1
  shift
  local dir="$build/fuzz/$name"
  rm -rf "$dir/findings"
  mkdir -p "$dir/corpus" "$dir/findings"
  # Leaks are checked after every input. The largest picture the imaging service takes
  # (2^26 pixels) can come from a file of under 200 bytes and takes about 40 s and 1 GiB
  # under the sanitizers, so one input may take 120 s and 3 GiB before it counts as a hang or
  # out of memory; no single allocation may pass 512 MiB (a bitmap takes at most 256).
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/tests/fuzz/$name" "$dir/corpus" "$@" \
    -max_total_time="$seconds" -timeout=120 -rss_limit_mb=3072 -malloc_limit_mb=512 \
    -detect_leaks=1 -dict="tests/fuzz/${name%_fuzzer}.dict" -artifact_prefix="$dir/findings/" \
    -print_final_stats=1 >"$dir/run.log" 2>&1
}

# report NAME STATUS: one line with the number of runs, or the failure and its log.
report() {
  local name=$1 status=$2 log="$build/fuzz/$1/run.log"
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $name: ${runs:-?} runs in ${seconds} s, nothing found"
    return 0
  fi
  echo "fuzz: $name FAILED (status $status); the end of $log:"
  tail -n 60 "$log"
  ls "$build/fuzz/$name/findings" | sed 's/^/fuzz: kept /'
  return 1
}

echo "fuzz: running picture_text_fuzzer and picture_file_fuzzer for ${seconds} s each"
run_target picture_text_fuzzer "$text_seeds" tests/fuzz/corpus/picture_text &
text_pid=$!
run_target picture_file_fuzzer "$file_seeds" tests/fuzz/corpus/picture_file &
file_pid=$!
text_status=0
file_status=0
wait "$text_pid" || text_status=$?
wait "$file_pid" || file_status=$?
failed=0
report picture_text_fuzzer "$text_status" || failed=1
report picture_file_fuzzer "$file_status" || failed=1
exit "$failed"
