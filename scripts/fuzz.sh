#!/usr/bin/env bash
# Builds the libFuzzer targets of the picture path with clang into build-fuzz/ and runs them all
# at once, one core each, for a bounded time: the picture text and the picture file through
# the whole path, and each decoder besides JPEG's on its own. Fails on any crash, hang, leak,
# out-of-memory or undefined behaviour; the input that caused it is kept in
# build-fuzz/fuzz/<target>/findings/.
#
# FUZZ_SECONDS sets each target's time (default 120). With FUZZ_KEEP=1 the corpus that the runs
# grew is merged, minimised and without files over FUZZ_KEEP_BYTES (default 2048), into
# tests/fuzz/corpus/<target>/, to be committed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh >/dev/null
seconds=${FUZZ_SECONDS:-120}
keep=${FUZZ_KEEP:-0}
keep_bytes=${FUZZ_KEEP_BYTES:-2048}
build="build-fuzz"
formats=tests/picture/formats

# Each target and the seed files it starts from (besides tests/fuzz/corpus/<target>/): the
# format tests' small files, by extension.
declare -A seed_files=(
  [picture_text_fuzzer]=""
  [picture_file_fuzzer]="assets/picture.jpg tests/fuzz/corpus/picture_file/*.jpg $formats/*"
  [png_fuzzer]="$formats/*.png"
  [gif_fuzzer]="$formats/*.gif"
  [bmp_fuzzer]="$formats/*.bmp"
  [tiff_fuzzer]="$formats/*.tif"
  [webp_fuzzer]="$formats/*.webp"
  [heif_fuzzer]="$formats/*.heic $formats/*.avif"
)
targets=(picture_text_fuzzer picture_file_fuzzer png_fuzzer gif_fuzzer bmp_fuzzer tiff_fuzzer
  webp_fuzzer heif_fuzzer)

echo "fuzz: configuring and building with clang into $build/"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DVENDRASIL_FUZZ=ON -DVENDRASIL_TESTS=OFF \
  -DVENDRASIL_BENCHMARKS=OFF -DVENDRASIL_WERROR=ON >/dev/null
cmake --build "$build" --target vendrasil_fuzzers -j"$(nproc)"

# Each target's folder: corpus/ (what its runs found, kept from run to run), seeds/ (made
# here), findings/ and run.log. The picture text seeds are the JPEG seed files spelled in
# upper-case digits, as the program embeds them.
for name in "${targets[@]}"; do
  seeds="$build/fuzz/$name/seeds"
  rm -rf "$seeds"
  mkdir -p "$seeds"
  # shellcheck disable=SC2086 # the patterns are meant to expand here
  for file in ${seed_files[$name]}; do cp "$file" "$seeds/"; done
done
for file in assets/picture.jpg tests/fuzz/corpus/picture_file/*.jpg; do
  od -An -v -tx1 "$file" | tr -d ' \n' | tr 'a-f' 'A-F' \
    >"$build/fuzz/picture_text_fuzzer/seeds/$(basename "$file" .jpg).txt"
done

# run_target NAME: corpus/ collects what the run finds; the seed directories are only read.
run_target() {
  local name=$1
  local dir="$build/fuzz/$name" kept="tests/fuzz/corpus/${1%_fuzzer}"
  rm -rf "$dir/findings"
  mkdir -p "$dir/corpus" "$dir/findings"
  local read_only=("$dir/seeds")
  [ -d "$kept" ] && read_only+=("$kept")
  # Leaks are checked after every input. The largest picture the imaging service takes
  # (2^26 pixels) can come from a file of under 200 bytes and takes about 40 s and 1 GiB
  # under the sanitizers, so one input may take 120 s and 3 GiB before it counts as a hang or
  # out of memory; no single allocation may pass 512 MiB (a bitmap takes at most 256).
  # libheif makes the decoder's picture at the size the coded stream states, which the
  # container's own size does not bound: its target may take that much more.
  local rss_mb=3072 malloc_mb=512
  if [ "$name" = heif_fuzzer ]; then rss_mb=6144 malloc_mb=4096; fi
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions=tests/fuzz/lsan.supp "$build/tests/fuzz/$name" "$dir/corpus" "${read_only[@]}" \
    -max_total_time="$seconds" -timeout=120 -rss_limit_mb="$rss_mb" -malloc_limit_mb="$malloc_mb" \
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

# keep_corpus NAME: the repo's corpus of the target becomes the smallest set of its own files
# and of this run's small ones that covers as much as all of them; the seeds count as covered.
keep_corpus() {
  local name=$1 dir="$build/fuzz/$1" kept="tests/fuzz/corpus/${1%_fuzzer}"
  rm -rf "$dir/merged" "$dir/candidates"
  mkdir -p "$dir/merged" "$dir/candidates" "$kept"
  cp "$dir/seeds/." "$dir/merged/" -r
  find "$kept" "$dir/corpus" -maxdepth 1 -type f -size -"$((keep_bytes + 1))"c \
    -exec cp {} "$dir/candidates/" \;
  LSAN_OPTIONS=suppressions=tests/fuzz/lsan.supp "$build/tests/fuzz/$name" -merge=1 -timeout=120 -rss_limit_mb=3072 -malloc_limit_mb=512 \
    "$dir/merged" "$dir/candidates" >"$dir/merge.log" 2>&1
  # What the merge added besides the seeds replaces the repo's grown files; hand-made seeds
  # there (named, not hashes) stay.
  find "$kept" -maxdepth 1 -type f -regextype egrep -regex '.*/[0-9a-f]{40}' -delete
  for file in "$dir/merged"/*; do
    [ -e "$dir/seeds/$(basename "$file")" ] || cp "$file" "$kept/"
  done
  echo "fuzz: $name: $(find "$kept" -maxdepth 1 -type f | wc -l) files kept in $kept"
}

# One core each: on a machine with fewer cores than targets they run in rounds, so that no
# target's inputs take longer than on a core of its own and pass for hangs.
cores=$(nproc)
echo "fuzz: running ${#targets[@]} targets for ${seconds} s each, ${cores} side by side"
declare -A statuses
for ((first = 0; first < ${#targets[@]}; first += cores)); do
  declare -A pids=()
  for name in "${targets[@]:first:cores}"; do
    run_target "$name" &
    pids[$name]=$!
  done
  for name in "${targets[@]:first:cores}"; do
    status=0
    wait "${pids[$name]}" || status=$?
    statuses[$name]=$status
  done
done
failed=0
for name in "${targets[@]}"; do
  report "$name" "${statuses[$name]}" || failed=1
done
if [ "$keep" = 1 ] && [ "$failed" -eq 0 ]; then
  for name in "${targets[@]}"; do keep_corpus "$name"; done
fi
exit "$failed"
