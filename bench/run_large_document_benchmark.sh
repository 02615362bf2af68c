#!/bin/sh
# Runs the large-document benchmark on kept files, then times the whole
# tandrel-diff --json on each pair (wall time and peak resident memory).
# Usage: bench/run_large_document_benchmark.sh [build dir] [files dir]
set -eu
build=${1:-build/release}
dir=${2:-/tmp/tandrel-large-bench}
mkdir -p "$dir"
TANDREL_BENCH_DIR=$dir "$build/bench/large_document_benchmark"
for pair in rle zip rle-zip last; do
  ls -l "$dir/$pair-left.psd" "$dir/$pair-right.psd"
  /usr/bin/time -v "$build/src/cli/tandrel-diff" --json "$dir/$pair-left.psd" "$dir/$pair-right.psd" \
    >/dev/null 2>"$dir/$pair-time.txt" || true
  echo "tandrel-diff --json ($pair pair):"
  grep -E 'Elapsed|Maximum resident|User time|System time|Minor' "$dir/$pair-time.txt"
done
